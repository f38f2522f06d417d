// The game loop on a fixed 1/60 s step: however the passes of the loop are spaced, the rules see
// only whole steps, drawing happens once per pass, and the loop sleeps unless the display paces it.
#include "platform/Engine.h"
#include "platform/Time.h"
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <vector>

using engine::Engine;
using engine::FramePhase;
using engine::Time;

namespace fmtest {

/// Hands out the given real deltas in turn (repeating) and records the sleeps asked of it.
class ScriptedClock final : public engine::FrameClock {
public:
    explicit ScriptedClock(std::vector<double> deltas, std::vector<double>* sleeps = nullptr) : mDeltas(std::move(deltas)), mSleeps(sleeps) {}
    double NextDelta() override { return mDeltas[mNext++ % mDeltas.size()]; }
    void Sleep(double s) override {
        if (mSleeps) mSleeps->push_back(s);
    }

private:
    std::vector<double> mDeltas;
    size_t mNext = 0;
    std::vector<double>* mSleeps;
};

/// Real time that only moves when the loop sleeps: a pass itself takes no time.
class SleepingClock final : public engine::FrameClock {
public:
    double NextDelta() override {
        const double d = mNow - mLast;
        mLast = mNow;
        return d;
    }
    void Sleep(double s) override { mNow += std::max(s, 0.0); }
    double now() const { return mNow; }

private:
    double mNow = 0, mLast = 0;
};

class GameLoopTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mDraw = Engine::AddFrameHook(FramePhase::Render, [this] { drawnAtStep.push_back(Time::frameCount()); });
    }
    void TearDown() override {
        Engine::RemoveFrameHook(mDraw);
        Engine::SetDisplayPaced(false);
        EngineTest::TearDown();
    }
    std::vector<int64_t> drawnAtStep;
    int mDraw = 0;
};

TEST_F(GameLoopTest, IrregularPassesRunWholeStepsAndDrawOncePerPass) {
    std::vector<double> sleeps;
    Engine::SetClock(std::make_unique<ScriptedClock>(std::vector<double>{0.004, 0.007, 0.033, 0.250, 0.400}, &sleeps));
    std::vector<int> steps;
    for (int i = 0; i < 5; ++i) steps.push_back(Engine::Tick());
    // 4 + 7 ms: nothing due; 33 ms more: two steps; a 250 ms stall: fifteen; 400 ms: still fifteen,
    // the rest is dropped rather than caught up.
    EXPECT_EQ(steps, (std::vector<int>{0, 0, 2, 15, 15}));
    EXPECT_EQ(drawnAtStep, (std::vector<int64_t>{0, 0, 2, 17, 32})) << "one drawing per pass, after its steps";
    EXPECT_EQ(Time::frameCount(), 32);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 32 * Engine::kStep);
    EXPECT_DOUBLE_EQ(Time::realtimeAsDouble(), 32 * Engine::kStep);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(Engine::kStep));
    // Without a display pacing the loop, each pass sleeps until its next step is due.
    ASSERT_EQ(sleeps.size(), 5u);
    EXPECT_NEAR(sleeps[0], Engine::kStep - 0.004, 1e-9);
    EXPECT_NEAR(sleeps[1], Engine::kStep - 0.011, 1e-9);
    EXPECT_NEAR(sleeps[2], 3 * Engine::kStep - 0.044, 1e-9);
    EXPECT_NEAR(sleeps[3], Engine::kStep, 1e-9);

    // The time scale slows game time, never the number of steps.
    Time::setTimeScale(0.5f);
    Engine::SetClock(std::make_unique<ScriptedClock>(std::vector<double>{0.3}));
    EXPECT_EQ(Engine::Tick(), 15);
    EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 32 * Engine::kStep + 15 * Engine::kStep * 0.5);
    EXPECT_NEAR(Time::realtimeAsDouble(), 47 * Engine::kStep, 1e-9);
}

TEST_F(GameLoopTest, FixedClockRunsOneStepPerPassAndStepsCanBeCapped) {
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Engine::Tick(), 1) << i;
    Engine::SetClock(std::make_unique<ScriptedClock>(std::vector<double>{0.1}));
    EXPECT_EQ(Engine::Tick(3), 3) << "a frame limit stops the catch-up";
    EXPECT_EQ(Time::frameCount(), 103);
}

TEST_F(GameLoopTest, PacedDisplayIsTrustedUntilItsSwapsReturnAtOnce) {
    std::vector<double> sleeps;
    Engine::SetClock(std::make_unique<ScriptedClock>(std::vector<double>{1.0 / 144}, &sleeps));
    Engine::SetDisplayPaced(true);
    for (int i = 0; i < 500; ++i) Engine::Tick();
    EXPECT_TRUE(sleeps.empty()) << "a 144 Hz display paces the loop";
    EXPECT_NEAR(static_cast<double>(Time::frameCount()), 500.0 * 60 / 144, 1.0);

    // A swap that returns at once (vsync ignored) is noticed, and the loop sleeps from then on.
    Engine::SetClock(std::make_unique<ScriptedClock>(std::vector<double>{0.0005}, &sleeps));
    for (int i = 0; i < 200; ++i) Engine::Tick();
    EXPECT_FALSE(Engine::displayPaced());
    EXPECT_GT(sleeps.size(), 50u);
}

TEST_F(GameLoopTest, FasterPlayRunsMoreStepsPerPassNotMorePasses) {
    auto clock = std::make_unique<SleepingClock>();
    const SleepingClock& time = *clock;
    Engine::SetClock(std::move(clock));
    for (const int speed : {1, 2, 4}) {
        Engine::SetSpeed(speed);
        drawnAtStep.clear();
        const double start = time.now();
        int steps = 0;
        while (time.now() - start < 1.0 - 1e-9) steps += Engine::Tick();
        EXPECT_NEAR(steps, 60 * speed, speed) << "x" << speed;
        EXPECT_NEAR(static_cast<double>(drawnAtStep.size()), 60, 1) << "x" << speed << ": drawing keeps the display's pace";
    }
}

TEST_F(GameLoopTest, SuspendedLoopReadsEventsAndNapsWithoutDrawing) {
    auto clock = std::make_unique<SleepingClock>();
    const SleepingClock& time = *clock;
    Engine::SetClock(std::move(clock));
    int eventPasses = 0;
    const int events = Engine::AddFrameHook(FramePhase::Events, [&] { ++eventPasses; });
    Engine::SetSuspended(true);
    int steps = 0;
    while (time.now() < 1.0) steps += Engine::Tick();
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(drawnAtStep.empty()) << "a picture that stands still is not drawn again";
    EXPECT_EQ(eventPasses, static_cast<int>(1.0 / Engine::kSuspendedNap)) << "events are read at every pass, in naps";
    Engine::RequestRedraw();  // the window was uncovered
    Engine::Tick();
    EXPECT_EQ(drawnAtStep.size(), 1u);
    Engine::Tick();
    EXPECT_EQ(drawnAtStep.size(), 1u);
    // Back in front the game goes on where it stood; the time away is not made up.
    Engine::SetSuspended(false);
    EXPECT_EQ(Engine::Tick(), 1);
    Engine::RemoveFrameHook(events);
}

}  // namespace fmtest
