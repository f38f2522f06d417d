// The scheduler of delayed and conditional calls, hosted on a scene object kept across scenes.
#pragma once

#include "foundation/MonoSingleten.h"

#include <functional>

namespace tolvane {

/// Handle of a pending delayed or conditional call; none when default-made.
using CallHandle = engine::RoutineHandle;

class GameCoroutine final : public MonoSingleten<GameCoroutine> {
    ENGINE_COMPONENT(GameCoroutine)
public:
    /// Runs the callback after delaySec seconds of game time (frozen while the time scale is 0).
    /// A delay of exactly 0 runs it at once, inside the call, and returns none.
    static CallHandle DelayedCall(std::function<void()> callback, float delaySec);
    /// Stops a pending call so its callback never runs; none or finished handles are ignored.
    static void CancelCall(CallHandle cor);
    /// Runs the callback once, on the first frame the predicate holds (checked once per frame).
    static CallHandle WaitCallUntil(std::function<bool()> predicate, std::function<void()> callback);
};

}  // namespace tolvane
