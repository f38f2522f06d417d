// The frame loop: the one place that says in which order a frame's work runs.
#pragma once

#include "platform/Time.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// Points of the frame where engine services hook in. Events hooks run once at the top of every
/// pass of the loop, before its steps, and also while the game is suspended (the window's events:
/// focus back, close, quit must always be read). A frame (one step) then runs: Input hooks; Timers hooks
/// (HTTP polling, background loads, audio), delayed destroys and routines; behaviours' Start and
/// Update; Navigation hooks (the crowd); LateUpdate of behaviours, then LateUpdate hooks (cameras,
/// after-camera steps); the destruction flush; the scene-change flush; Render hooks.
enum class FramePhase { Events, Input, Timers, Navigation, LateUpdate, Render };

class Engine {
public:
    /// Adds a service step to a phase; steps of one phase run in the order they were added.
    static int AddFrameHook(FramePhase phase, std::function<void()> fn);
    static void RemoveFrameHook(int id);

    /// Length of one simulation step. The game's rules advance by exactly this much per step, in
    /// the window as headless, so the same seed plays the same game whatever the display does.
    static constexpr double kStep = 1.0 / 60.0;
    /// Most steps one pass of the loop runs to catch up after a stall (a quarter of a second);
    /// time beyond that is dropped, so a slow machine slows the game down instead of spiralling.
    static constexpr int kMaxCatchUpSteps = 15;

    /// Clock of real time between passes of the loop; the default is a fixed 1/60 s step.
    static void SetClock(std::unique_ptr<FrameClock> clock);
    /// One pass of the game loop: reads the clock and the window's events, runs the 1/60 s
    /// simulation steps now due (at most kMaxCatchUpSteps, and at most maxSteps), draws once, then,
    /// unless the display's vertical sync paces the loop, waits on the clock until the next pass is
    /// due: one pass per 1/60 s of real time whatever the speed (a faster game runs more steps per
    /// pass, never more drawing). Returns the number of steps run. With the fixed clock every pass
    /// runs `speed` steps.
    static int Tick(int64_t maxSteps = INT64_MAX);
    /// The game loop: passes of Tick until Quit() or until `frames` steps have run in all (negative: no
    /// limit), then `onEnd`, whose result is the run's exit code. On the desktop Run returns that code. In
    /// a browser page the page's animation frames drive the passes: Run returns 0 at once, and `onEnd`
    /// runs after the last pass.
    static int Run(int64_t frames, std::function<int()> onEnd);
    /// One frame of the clock's next delta, drawn (tests that need odd frame lengths; the game
    /// loop is Tick).
    static void Step();
    /// Runs n frames of the clock's delta.
    static void RunFrames(int64_t n);
    /// Passes of the loop that drew (the Render hooks ran), since the last reset.
    static int64_t drawnFrames() { return sDrawn; }
    /// The renderer says whether presenting a frame waits for the display (vertical sync). While
    /// it does, Tick does not sleep; a display that turns out not to wait is noticed and the loop
    /// goes back to sleeping to each step.
    static void SetDisplayPaced(bool paced);
    static bool displayPaced() { return sDisplayPaced; }

    /// While suspended (the window lost focus) the loop reads events but runs no steps and draws
    /// only when the window asks to be drawn again (RequestRedraw); between passes it naps
    /// kSuspendedNap, so a game in the background costs next to no CPU.
    static void SetSuspended(bool suspended) { sSuspended = suspended; }
    static bool suspended() { return sSuspended; }
    static constexpr double kSuspendedNap = 0.05;
    /// The window's picture was lost (uncovered, resized): the next pass draws even while suspended.
    static void RequestRedraw() { sRedraw = true; }
    /// Fixed steps run per step of real time (1 = normal speed, 2 = twice as fast, at most 4). The
    /// steps themselves stay 1/60 s, so a faster game plays the very same battle.
    static void SetSpeed(int stepsPerStep);
    static int speed() { return sSpeed; }

    /// True when running without a window (null renderer, silent audio).
    static bool IsHeadless() { return sHeadless; }
    static void SetHeadless(bool h) { sHeadless = h; }

    /// Asks the main loop to end after the current frame.
    static void Quit() { sQuit = true; }
    static bool QuitRequested() { return sQuit || sStopSignal != 0; }
    static void ClearQuit() { sQuit = false; }
    /// SIGINT and SIGTERM end the loop after the current pass, as the window's close does, so
    /// whatever follows the loop (the last save) runs.
    static void QuitOnStopSignals();
    /// The stop signal caught (SIGINT, SIGTERM), or 0.
    static int stopSignal() { return sStopSignal; }

    /// Application version string ("0.1.0").
    static std::string Version();

    /// Tests: an empty world, clocks at 0, fixed step, no pending scene change. Hooks stay.
    static void ResetForTests();

private:
    static void OnStopSignal(int signal);
    /// The Events hooks, then a caught stop signal becomes the quit request.
    static void ReadEvents();
    static void Simulate(double dt);
    static void Draw();

    static inline bool sHeadless = true;
    static inline int64_t sDrawn = 0;
    static inline bool sDisplayPaced = false;
    static inline bool sQuit = false;
    static inline bool sSuspended = false;
    static inline bool sRedraw = false;
    static inline volatile std::sig_atomic_t sStopSignal = 0;
    static inline int sSpeed = 1;
};

}  // namespace engine
