// The swipe turntable: scripted swipes speed it up, slow it, brake it and let it drift back.
#include "battle/TouchHelp.h"
#include "platform/input/Input.h"
#include "support/UiTest.h"

#include <cmath>

namespace {

using namespace engine;

class TouchHelpTest : public fmtest::UiTest {};

TEST_F(TouchHelpTest, SwipesSetTheTurnAndItDriftsBackToTheIdleTurn) {
    struct Case {
        const char* what;
        int dx;       // pixels per frame of the swipe (+ right, − left)
        int moves;    // frames of movement
        int hold;     // frames held still afterwards
        int idle;     // frames after the release (−1: still held when checked)
        float speed;  // tempSpeed afterwards
        int diversion;
    };
    // Defaults: idle turn 8, fastest 130; a swipe adds 10 a frame, holding brakes 1, idling drifts 1.
    const Case cases[] = {
        {"untouched", 0, 0, 0, 30, 8, 0},
        {"right swipe", 10, 5, 0, -1, 58, -1},
        {"long right swipe stops at the fastest turn", 10, 20, 0, -1, 130, -1},
        {"left swipe turns the other way", -10, 5, 0, -1, -42, 1},
        {"a held finger brakes", 10, 3, 10, -1, 28, -1},
        {"after a left swipe it drifts to the idle turn backwards", -10, 3, 0, 30, -8, 1},
        {"after a right swipe it drifts down to the idle turn", 10, 3, 0, 40, 8, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedInput::Clear();
        Input::Reset();
        Input::Install();
        GameObject* go = GameObject::Create("Figure");
        auto* turn = go->AddComponent<TouchHelp>();
        Step(1);
        ASSERT_FLOAT_EQ(turn->tempSpeed, 8);
        if (k.moves > 0) {
            const Vector2 from(270, 480);
            ScriptedInput::Press(from);
            ScriptedInput::Drag(from + Vector2(static_cast<float>(k.dx * k.moves), 0), k.moves);
            if (k.hold > 0) ScriptedInput::Wait(k.hold);
            if (k.idle >= 0) ScriptedInput::Release();
        }
        const int frames = ScriptedInput::pendingFrames() + std::max(k.idle, 0);
        Step(frames);
        EXPECT_FLOAT_EQ(turn->tempSpeed, k.speed);
        EXPECT_EQ(turn->touchDiversion, k.diversion);
        GameObject::Destroy(go);
        Step(1);
        ScriptedInput::Clear();
    }
}

TEST_F(TouchHelpTest, TurnsAboutTheVerticalAxisByItsSpeedAndStopsWhenSwitchedOff) {
    GameObject* go = GameObject::Create("Figure");
    auto* turn = go->AddComponent<TouchHelp>();
    Step(60);  // one second at 8 degrees a second, turning clockwise seen from above
    const Vector3 fwd = go->transform().rotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(std::atan2(fwd.x, fwd.z) * 57.2958f, -8.0f, 0.2f);
    EXPECT_NEAR(fwd.y, 0, 1e-4f);
    turn->canRotate = false;
    const Quaternion before = go->transform().rotation();
    Step(30);
    EXPECT_NEAR(glm::dot(before, go->transform().rotation()), 1.0f, 1e-5f);
}

}  // namespace
