// The frame, written once: input, routines and timers, Update, navigation, LateUpdate, destruction,
// scene change, render; and the loop that runs it on a fixed step.
#include "platform/Engine.h"
#include "platform/RunStatus.h"

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

namespace {
struct Hook {
    int id;
    std::function<void()> fn;
};
std::array<std::vector<Hook>, 5>& Hooks() {
    static std::array<std::vector<Hook>, 5> hooks;
    return hooks;
}
int gNextHook = 1;
std::unique_ptr<FrameClock>& Clock() {
    static std::unique_ptr<FrameClock> clock = std::make_unique<FixedClock>();
    return clock;
}

void RunHooks(FramePhase phase) {
    auto& list = Hooks()[static_cast<size_t>(phase)];
    for (size_t i = 0; i < list.size(); ++i) list[i].fn();  // a hook may add hooks
}
}  // namespace

int Engine::AddFrameHook(FramePhase phase, std::function<void()> fn) {
    const int id = gNextHook++;
    Hooks()[static_cast<size_t>(phase)].push_back({id, std::move(fn)});
    return id;
}

void Engine::RemoveFrameHook(int id) {
    for (auto& list : Hooks()) std::erase_if(list, [id](const Hook& h) { return h.id == id; });
}

void Engine::SetClock(std::unique_ptr<FrameClock> clock) { Clock() = std::move(clock); }

namespace {
double gAccumulator = 0;
// Check of the display's pacing: of the last passes, how many came back far sooner than any
// display refreshes. A swap that returns at once means vertical sync is off or ignored.
int gPacingPasses = 0, gFastPasses = 0;
constexpr int kPacingWindow = 120;
constexpr double kFastPass = 1.0 / 300.0;
}  // namespace

void Engine::SetDisplayPaced(bool paced) {
    sDisplayPaced = paced;
    gPacingPasses = gFastPasses = 0;
}

int Engine::Tick(int64_t maxSteps) {
    FrameClock& clock = *Clock();
    const double delta = clock.NextDelta();
    if (sDisplayPaced) {
        ++gPacingPasses;
        if (delta < kFastPass) ++gFastPasses;
        if (gPacingPasses == kPacingWindow) {
            if (gFastPasses * 2 > kPacingWindow) {
                sDisplayPaced = false;
                Log::Info("window: presenting does not wait for the display; the loop sleeps to each step");
            }
            gPacingPasses = gFastPasses = 0;
        }
    }
    if (sSuspended) {
        // Nothing moves while the window is in the background; the time away is not made up.
        gAccumulator = 0;
        Draw();
        if (!sQuit) clock.Sleep(kStep - clock.Elapsed());
        return 0;
    }
    // A step is due once its whole length of real time has passed (with a little slack for the
    // rounding of summed deltas). A faster game counts each real second `speed` times.
    constexpr double kSlack = 1e-9;
    gAccumulator = std::min(gAccumulator + delta * sSpeed, kStep * kMaxCatchUpSteps * sSpeed);
    int steps = 0;
    while (gAccumulator + kSlack >= kStep && steps < maxSteps && !sQuit) {
        gAccumulator = std::max(gAccumulator - kStep, 0.0);
        Simulate(kStep);
        ++steps;
    }
    Draw();
    if (!sDisplayPaced && !sQuit) clock.Sleep((kStep - gAccumulator) / sSpeed - clock.Elapsed());
    return steps;
}

void Engine::SetSpeed(int stepsPerStep) { sSpeed = std::clamp(stepsPerStep, 1, 4); }

void Engine::Step() {
    Simulate(Clock()->NextDelta());
    Draw();
}

void Engine::Simulate(double dt) {
    Time::Advance(dt);
    // 1. Input.
    RunHooks(FramePhase::Input);
    // 2. Routines and timers: finished background work is collected first, so waits see it.
    RunHooks(FramePhase::Timers);
    Resources::Poll();
    World::ProcessDelayedDestroys();
    RoutineRunner::Tick();
    // 3. Behaviours: Start for the new ones, then Update.
    World::UpdateBehaviours();
    // 4. The navigation crowd moves the agents towards their requested destinations.
    RunHooks(FramePhase::Navigation);
    // 5. LateUpdate, then cameras and after-camera steps.
    World::LateUpdateBehaviours();
    RunHooks(FramePhase::LateUpdate);
    // 6. Everything destroyed this frame goes now; references to it test as absent from here on.
    World::FlushDestroyed();
    // 7. A requested or finished scene load replaces the current scene.
    SceneManager::FlushPending();
}

void Engine::Draw() {
    // 8. Render: once per pass of the loop, however many steps it ran.
    RunHooks(FramePhase::Render);
    ++sDrawn;
}

void Engine::RunFrames(int64_t n) {
    for (int64_t i = 0; i < n && !sQuit; ++i) Step();
}

std::string Engine::Version() { return FM_VERSION; }

void Engine::ResetForTests() {
    World::Clear();
    NavMesh::Clear();
    SceneManager::Reset();
    Resources::Clear();
    RoutineRunner::Clear();
    TweenManager::Clear();
    Time::Reset();
    SetClock(std::make_unique<FixedClock>());
    gAccumulator = 0;
    sDrawn = 0;
    sQuit = false;
    RunStatus::ResetForTests();
    sSuspended = false;
    sSpeed = 1;
}

}  // namespace engine
