// Delayed and conditional calls as routines.
#include "foundation/GameCoroutine.h"

namespace tolvane {

namespace {
// Runs callbacks later as routines on the singleton's scene object. The callables are taken by
// value, so they live in the routine's frame through the wait.
engine::Routine Delay(std::function<void()> cb, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    cb();
}
engine::Routine Until(std::function<bool()> pred, std::function<void()> cb) {
    co_await engine::WaitUntil(std::move(pred));
    cb();
}
}  // namespace

CallHandle GameCoroutine::DelayedCall(std::function<void()> callback, float delaySec) {
    if (delaySec == 0.0f) {
        if (callback) callback();
        // The empty handle returned here is one CancelCall ignores.
        return {};
    }
    return Instance().StartRoutine(Delay(std::move(callback), delaySec));
}

void GameCoroutine::CancelCall(CallHandle cor) {
    if (!cor) return;
    // Existing rather than Instance, so cancelling never creates a host object.
    if (GameCoroutine* g = Existing()) g->StopRoutine(cor);
}

CallHandle GameCoroutine::WaitCallUntil(std::function<bool()> predicate, std::function<void()> callback) {
    return Instance().StartRoutine(Until(std::move(predicate), std::move(callback)));
}

}  // namespace tolvane
