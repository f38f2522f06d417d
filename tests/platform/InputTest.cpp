// Touch phases built from pointer events and scripted touches, frame by frame.
#include "platform/input/BackKey.h"
#include "platform/input/Input.h"
#include "support/EngineTest.h"

namespace {

using namespace engine;

// Pointer and key events are queued, by script or as a device would send them, and become visible
// as touches, mouse buttons and keys only when the engine steps. Each test therefore feeds events
// first, steps, and then reads the state of that one frame. Input is static state, so the fixture
// resets it before installing it and again afterwards.
class InputTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Input::Install();
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    // Looks a touch up by finger, so the caller need not rely on the order of the list. A missing
    // finger records a failure and returns Canceled, which lets the test run on.
    static TouchPhase PhaseOf(int finger) {
        for (const Touch& t : Input::touches())
            if (t.fingerId == finger) return t.phase;
        ADD_FAILURE() << "no touch for finger " << finger;
        return TouchPhase::Canceled;
    }
};

TEST_F(InputTest, ScriptedDragGoesThroughEveryPhase) {
    ScriptedInput::Press({100, 200});
    ScriptedInput::Wait(1);
    ScriptedInput::Drag({160, 260}, 3);
    ScriptedInput::Release();
    // One phase per frame: press 1, wait 1, drag 3 and release 1 make six.
    const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended};
    for (TouchPhase p : expected) {
        Step(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, p) << "frame " << Time::frameCount();
        EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    }
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(160, 260));
    Step(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "out of range";
}

TEST_F(InputTest, DeltasAndTwoFingers) {
    ScriptedInput::Press({10, 10}, 0);
    ScriptedInput::Drag({30, 50}, 1, 0);
    Step(2);
    // The second step holds the whole one-frame drag: (30, 50) - (10, 10) = (20, 40).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 40));
    // Device events: a second finger while the first holds; moves of one frame add up.
    Input::FeedPointer(Input::PointerEvent::Down, 1, {300, 300});
    Input::FeedPointer(Input::PointerEvent::Move, 0, {35, 50});
    Input::FeedPointer(Input::PointerEvent::Move, 0, {40, 55});
    Step(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
    // Measured from the last frame's position, not the last event: (30, 50) to (40, 55) gives (10,
    // 5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 5));
}

TEST_F(InputTest, PressAndReleaseInOneFrameTakeTwoFrames) {
    // A quick click: both events arrive before one frame; the release must not hide the press.
    Input::FeedPointer(Input::PointerEvent::Down, 0, {50, 60});
    Input::FeedPointer(Input::PointerEvent::Up, 0, {50, 60});
    Step(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Step(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Step(1);
    EXPECT_EQ(Input::touchCount(), 0);
    // A release of a finger that is not down, and a hover move, make no touch.
    Input::FeedPointer(Input::PointerEvent::Up, 3, {1, 1});
    Input::FeedPointer(Input::PointerEvent::Move, 0, {70, 80});
    Step(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector2(70, 80));
}

TEST_F(InputTest, BackKeyIsDownForOneFrame) {
    ScriptedInput::Back();
    Step(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::backPressed());
    Step(1);
    EXPECT_FALSE(Input::backPressed());
    Input::FeedKeyDown(KeyCode::Escape);
    Step(1);
    EXPECT_TRUE(Input::backPressed());
}

// The back press goes to the newest handler that takes it, once per press.
TEST_F(InputTest, BackKeyGoesToTheNewestHandlerThatTakesIt) {
    std::string calls;
    bool panelOpen = true;
    const int screen = BackKey::Add([&] { calls += "s"; return true; });
    // Both handlers note their letter before answering, so the string also shows who was asked and
    // declined.
    const int panel = BackKey::Add([&] { calls += "p"; return panelOpen; });
    ScriptedInput::Back();
    // Three steps but a single "p": one press is not delivered again on later frames.
    Step(3);
    EXPECT_EQ(calls, "p") << "the panel on top closes first";
    panelOpen = false;
    ScriptedInput::Back();
    Step(1);
    EXPECT_EQ(calls, "pps") << "a handler that does not apply passes it on";
    // The handlers capture locals by reference, so they must be removed before the test returns.
    BackKey::Remove(panel);
    BackKey::Remove(screen);
    ScriptedInput::Back();
    Step(1);
    EXPECT_EQ(calls, "pps");
}

TEST_F(InputTest, DeviceFingerIdsAreSmallAndReused) {
    const int a = Input::FingerIdFor(987654321);
    const int b = Input::FingerIdFor(42);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Passing true still returns the finger's id, but frees it for the next new device id. 42
    // keeps 2, so 555 gets 1.
    EXPECT_EQ(Input::FingerIdFor(987654321, true), 1);
    EXPECT_EQ(Input::FingerIdFor(555), 1) << "a released id is free again";
}

}  // namespace
