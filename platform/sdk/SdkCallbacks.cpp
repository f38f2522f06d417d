// Pending SDK answers, run by a Timers frame hook.
#include "platform/sdk/SdkCallbacks.h"

#include "platform/Engine.h"

#include <vector>

namespace engine::sdk {

namespace {
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}

void RunPending() {
    // Answers posted while running wait for the next frame.
    std::vector<std::function<void()>> now;
    now.swap(Queue());
    for (auto& cb : now) cb();
}

void EnsureHook() {
    static bool added = false;
    if (added) return;
    added = true;
    Engine::AddFrameHook(FramePhase::Timers, RunPending);
}
}  // namespace

void SdkCallbacks::Post(std::function<void()> callback) {
    EnsureHook();
    Queue().push_back(std::move(callback));
}

size_t SdkCallbacks::Pending() { return Queue().size(); }

void SdkCallbacks::Clear() { Queue().clear(); }

}  // namespace engine::sdk
