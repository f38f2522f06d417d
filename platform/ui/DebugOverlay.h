// The F3 overlay: frame time, frames per second and the renderer's draw calls in a corner.
#pragma once

#include <string>

namespace engine {

class DebugOverlay {
public:
    /// Shows or hides the overlay (it survives scene changes while shown).
    static void Toggle();
    static bool shown();
    /// The overlay's text for a frame of `frameMs` milliseconds (empty while hidden).
    static std::string text();
};

}  // namespace engine
