// Routines: first step at once, nested waits, game versus real time, stopping by handle and by host.
#include "support/EngineTest.h"

#include "platform/GameObject.h"

#include <string>
#include <vector>

using namespace engine;

namespace {
// Runs coroutines on a host component and advances them frame by frame, checking where each one
// has got to. The host adds no behaviour; it gives routines an owner whose destruction or
// deactivation ends them. StartRoutine runs a routine up to its first wait, and later progress
// comes only from Step or StepSeconds. The fixture's routines report through a shared trace or a
// counter owned by the test.
class Host : public Behaviour {
    ENGINE_COMPONENT(Host)
};

class RoutineTest : public fmtest::EngineTest {
protected:
    Host* host = nullptr;
    std::vector<std::string> trace;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    Routine Inner() {
        trace.push_back("inner start");
        co_await WaitForSeconds(0.5f);
        trace.push_back("inner end");
    }
    Routine Outer() {
        trace.push_back("outer start");
        // Outer resumes only when Inner has finished, so its 0.5 s wait delays everything after
        // this line.
        co_await Inner();
        trace.push_back("outer after inner");
        co_await WaitForRealSeconds(1.0f);
        trace.push_back("outer end");
    }
    // The counter is held by reference across frames, so it must outlive the routine.
    Routine Forever(int& ticks) {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
};
}  // namespace

TEST_F(RoutineTest, NestedRoutinesAndBothClocks) {
    const RoutineHandle h = host->StartRoutine(Outer());
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start"})) << "the first step runs inside StartRoutine";
    EXPECT_TRUE(RoutineRunner::IsRunning(h));
    StepSeconds(0.6f);
    EXPECT_EQ(trace.back(), "outer after inner");
    // Set only after the game-time wait is over; a scale of 0 would hold that one up.
    Time::setTimeScale(0);  // real-time waits go on while paused
    StepSeconds(1.1f);
    EXPECT_EQ(trace.back(), "outer end");
    EXPECT_FALSE(RoutineRunner::IsRunning(h));
}

TEST_F(RoutineTest, StoppedByHandleByDeactivationAndWithTheHost) {
    int a = 0, b = 0, c = 0;
    const RoutineHandle ha = host->StartRoutine(Forever(a));
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    other->StartRoutine(Forever(b));
    Host* third = GameObject::Create("third")->AddComponent<Host>();
    third->StartRoutine(Forever(c));
    Step(3);
    host->StopRoutine(ha);
    GameObject::Destroy(other->gameObject());
    third->gameObject()->SetActive(false);
    const int a0 = a, c0 = c;
    Step(5);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(c, c0);
    EXPECT_EQ(RoutineRunner::Count(), 0u);
    // One tick inside StartRoutine and one for each of the three steps make at least 4.
    EXPECT_GE(b, 4);
}

TEST_F(RoutineTest, RoutineMayStopItselfWhileRunning) {
    RoutineHandle self;
    int after = 0;
    auto body = [&]() -> Routine {
        // This wait lets StartRoutine return and fill in the handle before the routine uses it.
        co_await NextFrame();
        host->StopRoutine(self);
        co_await NextFrame();
        ++after;
    };
    // The captures live in the lambda object, not in the coroutine, so the lambda is a named local
    // that outlasts the steps.
    self = host->StartRoutine(body());
    Step(4);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(RoutineRunner::IsRunning(self));
}

// Half a second is 30 steps however long the game ran before: a wait and a delayed destroy end on
// the same step at any reading of the clocks, as a battle's timers must.
TEST_F(RoutineTest, TimersEndOnTheSameStepWhateverRanBefore) {
    for (int before = 0; before < 400; before += 7) {
        SCOPED_TRACE(std::to_string(before) + " steps before");
        Step(before);
        bool waited = false;
        // This lambda is a temporary, so the flag is passed as a parameter, which the coroutine
        // keeps, instead of being captured.
        host->StartRoutine([](bool& done) -> Routine {
            co_await WaitForSeconds(0.5f);
            done = true;
        }(waited));
        Ref<GameObject> doomed(GameObject::Create("doomed"));
        GameObject::Destroy(doomed.Get(), 0.5f);
        // The limit of 40 ends the loop if the wait never finishes.
        int steps = 0;
        while (!waited && steps < 40) Step(), ++steps;
        EXPECT_EQ(steps, 30);
        EXPECT_FALSE(doomed);
    }
}
