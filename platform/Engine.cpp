// The frame, written once: input, routines and timers, Update, navigation, LateUpdate, destruction,
// scene change, render; and the loop that runs it on a fixed step.
#include "platform/Engine.h"

#include "platform/Prefs.h"
#include "platform/RunStatus.h"

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"
#include "platform/Translation.h"
#include "platform/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <array>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
struct Hook {
    int id;
    std::function<void()> fn;
};
std::array<std::vector<Hook>, 6>& Hooks() {
    static std::array<std::vector<Hook>, 6> hooks;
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
bool gWasSuspended = false;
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

void Engine::OnStopSignal(int signal) {
    // Only the flag: the loop notices it at its next pass.
    sStopSignal = signal;
}

void Engine::QuitOnStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void Engine::ReadEvents() {
    RunHooks(FramePhase::Events);
    if (sStopSignal != 0) sQuit = true;
}

int Engine::Tick(int64_t maxSteps) {
    FrameClock& clock = *Clock();
    double delta = clock.NextDelta();
    ReadEvents();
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
    // The first pass back from the background takes at most one step: the last nap is time away too.
    if (gWasSuspended && !sSuspended) delta = std::min(delta, kStep);
    gWasSuspended = sSuspended;
    if (sSuspended) {
        // Nothing moves while the window is in the background; the time away is not made up. The
        // picture stands still too, so it is drawn again only when the window lost it.
        gAccumulator = 0;
        if (sRedraw) Draw();
        sRedraw = false;
        if (!QuitRequested()) clock.Sleep(kSuspendedNap - clock.Elapsed());
        return 0;
    }
    sRedraw = false;
    // A step is due once its whole length of real time has passed (with a little slack for the
    // rounding of summed deltas). A faster game counts each real second `speed` times.
    constexpr double kSlack = 1e-9;
    gAccumulator = std::min(gAccumulator + delta * sSpeed, kStep * kMaxCatchUpSteps * sSpeed);
    int steps = 0;
    while (gAccumulator + kSlack >= kStep && steps < maxSteps && !QuitRequested()) {
        gAccumulator = std::max(gAccumulator - kStep, 0.0);
        Simulate(kStep);
        ++steps;
    }
    Draw();
    // The next pass is due when `speed` more steps are: 1/60 s of real time less what is banked.
    if (!sDisplayPaced && !QuitRequested()) clock.Sleep(kStep - gAccumulator / sSpeed - clock.Elapsed());
    return steps;
}

namespace {
struct LoopRun {
    int64_t frames;
    std::function<int()> onEnd;
    bool Going() const { return !Engine::QuitRequested() && (frames < 0 || Time::frameCount() < frames); }
    void Pass() const { Engine::Tick(frames < 0 ? INT64_MAX : frames - Time::frameCount()); }
};
}  // namespace

int Engine::Run(int64_t frames, std::function<int()> onEnd) {
#ifdef __EMSCRIPTEN__
    // One pass per animation frame of the page; the loop's own clock decides how many steps are due.
    static LoopRun run;
    run = LoopRun{frames, std::move(onEnd)};
    emscripten_set_main_loop(
        [] {
            if (run.Going()) run.Pass();
            if (run.Going()) return;
            emscripten_cancel_main_loop();
            const int rc = run.onEnd();
            Log::Info("the game ended (exit code {})", rc);
            // A page has nowhere to quit to: the canvas stands still, so the page says what happened.
            const std::string note = rc == 0 ? Translation::Tr(N_("The game has ended and is saved. Reload the page to play again."))
                                             : Translation::Format(N_("The game stopped (exit code {0}). Your last save is kept; reload the page to play again."),
                                                                   {std::to_string(rc)});
            EM_ASM({ if (Module.fortmergeEnded) Module.fortmergeEnded(UTF8ToString($0)); }, note.c_str());
        },
        0, false);
    return 0;
#else
    const LoopRun run{frames, std::move(onEnd)};
    while (run.Going()) run.Pass();
    return run.onEnd();
#endif
}

void Engine::SetSpeed(int stepsPerStep) { sSpeed = std::clamp(stepsPerStep, 1, 4); }

void Engine::Step() {
    ReadEvents();
    Simulate(Clock()->NextDelta());
    Draw();
}

void Engine::Simulate(double dt) {
    const Prefs::OneWrite prefsOnce;  // what the frame saves is written at its end, once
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
    for (int64_t i = 0; i < n && !QuitRequested(); ++i) Step();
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
    gWasSuspended = false;
    sDrawn = 0;
    sQuit = false;
    RunStatus::ResetForTests();
    sSuspended = false;
    sRedraw = false;
    sStopSignal = 0;
    sSpeed = 1;
}

}  // namespace engine
