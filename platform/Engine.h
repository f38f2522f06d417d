// The frame loop: the one place that says in which order a frame's work runs.
#pragma once

#include "platform/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// Points of the frame where engine services hook in. A frame runs: Input hooks; Timers hooks
/// (HTTP polling, background loads, audio), delayed destroys and routines; behaviours' Start and
/// Update; Navigation hooks (the crowd); LateUpdate of behaviours, then LateUpdate hooks (cameras,
/// after-camera steps); the destruction flush; the scene-change flush; Render hooks.
enum class FramePhase { Input, Timers, Navigation, LateUpdate, Render };

class Engine {
public:
    /// Adds a service step to a phase; steps of one phase run in the order they were added.
    static int AddFrameHook(FramePhase phase, std::function<void()> fn);
    static void RemoveFrameHook(int id);

    /// Clock of real time between frames; the default is a fixed 1/60 s step.
    static void SetClock(std::unique_ptr<FrameClock> clock);
    /// Runs one frame.
    static void Step();
    /// Runs n frames.
    static void RunFrames(int64_t n);

    /// True when running without a window (null renderer, silent audio).
    static bool IsHeadless() { return sHeadless; }
    static void SetHeadless(bool h) { sHeadless = h; }

    /// Asks the main loop to end after the current frame.
    static void Quit() { sQuit = true; }
    static bool QuitRequested() { return sQuit; }
    static void ClearQuit() { sQuit = false; }

    /// Application version string ("0.1.0").
    static std::string Version();

    /// Tests: an empty world, clocks at 0, fixed step, no pending scene change. Hooks stay.
    static void ResetForTests();

private:
    static inline bool sHeadless = true;
    static inline bool sQuit = false;
};

}  // namespace engine
