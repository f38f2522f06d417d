// The back key (Escape, Android's back button) as one signal handed to the topmost taker.
#pragma once

#include <functional>

namespace engine {

/// Screens register what the back key does for them; a press goes to the newest handler first
/// and stops at the first that takes it (returns true). A panel opened over a screen registers
/// after it and so closes first; a handler that does not apply right now returns false.
/// Dispatched once per frame by the input step, after the frame's touches and keys are read.
class BackKey {
public:
    using Handler = std::function<bool()>;
    /// Returns an id for Remove; handlers live until removed (owners remove theirs on destroy).
    static int Add(Handler handler);
    static void Remove(int id);
    /// Offers this frame's back press, if any, to the handlers. True when one took it.
    static bool Dispatch();
    static void Clear();
};

}  // namespace engine
