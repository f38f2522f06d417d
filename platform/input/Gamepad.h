// Game pads through SDL's game controller layer: any number plugged in and out while the game runs,
// each one's buttons fed to Input as the keys they stand for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

/// D-pad and left stick are the arrow keys, A is Enter, B is Escape (the back key), the shoulder
/// buttons are ShoulderLeft / ShoulderRight and Start is Start; every pad plugged in counts the same.
/// A direction held down repeats after kRepeatDelay, every kRepeatEvery, in real seconds (the
/// interface's pace, not the battle's).
class Gamepad {
public:
    static constexpr float kRepeatDelay = 0.4f;
    static constexpr float kRepeatEvery = 0.12f;
    /// How far the stick must lean (of its full range) to count as a direction.
    static constexpr float kStickThreshold = 0.5f;

    /// Starts SDL's game controller layer and opens the pads already plugged in. With `readsEvents`
    /// the pads' events are read by Update (no window reads them); otherwise the window's event pump
    /// passes them to HandleEvent. False when the layer cannot start (the game plays on without pads).
    static bool Open(bool readsEvents);
    /// Closes every pad and the layer.
    static void Close();
    static bool IsOpen();
    /// A pad plugged in or out, a button, the stick; other events are ignored.
    static void HandleEvent(const SDL_Event& e);
    /// Once per frame before the frame's keys are read: the pads' own events when Open(true), then
    /// the repeats of held directions.
    static void Update();
    /// Pads plugged in now.
    static int count();
    /// Their names, in the order they were plugged in.
    static std::vector<std::string> names();
};

}  // namespace engine
