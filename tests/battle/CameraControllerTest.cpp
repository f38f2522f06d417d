// The battle camera: the ease towards the battle view, its arrival, the pan clamp and the end.
#include "battle/CameraController.h"
#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

using engine::EventBus;
using engine::Vector3;
using tolvane::MsgType;

namespace {

// Drives a lone camera object through the event bus and checks the moves it makes. The fixture
// places the camera, sets its battle and camp views and counts CAMERA_ARRIVED messages; each test
// then broadcasts move or pan messages and steps the clock. Pans are obeyed only between the
// arrival at the battle view and the end of the battle, so a test of panning has to finish the
// battle move first.
class CameraControllerTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        EventBus::AddListener<>(MsgType::CAMERA_ARRIVED, this, 1, std::function<void()>([this] { ++arrived; }));
        go = engine::GameObject::Create("Main Camera");
        // This place is also where CAMP_PANEL_MOVE_DOWN has to bring the camera back to, so it is
        // set before the first Step.
        go->transform().setPosition({50, 20, 0});
        cam = go->AddComponent<CameraController>();
        cam->battlePos = {10, 30, 5};
        cam->battleRotation = {45, 270, 0};
        cam->campPos = {40, 25, 0};
        cam->mMoveSpeed = 3.0f;
        Step();
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture and has to go before the fixture does.
        EventBus::RemoveListener<>(MsgType::CAMERA_ARRIVED, this, 1);
        EngineTest::TearDown();
    }
    engine::GameObject* go = nullptr;
    CameraController* cam = nullptr;
    int arrived = 0;
};

TEST_F(CameraControllerTest, EasesToTheBattleViewAndArrivesOnce) {
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    Step();
    // One frame covers mMoveSpeed × 1/60 of the remaining way.
    const Vector3 p = go->transform().position();
    // 3.0 × 1/60 = 0.05 of the 40 units in x, so x is about 48 after one frame.
    EXPECT_NEAR(p.x, 50 + (10 - 50) * 0.05f, 1e-3);
    EXPECT_EQ(arrived, 0);

    StepSeconds(1.0f);
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);  // ignored while the battle move runs: no restart
    EXPECT_EQ(cam->movingType(), CameraController::MoveType::Battle);
    // Each frame leaves 95% of the way, so the target is only approached; the arrival needs a
    // tolerance, and the view is checked to within 0.5.
    StepSeconds(4.0f);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(cam->movingType(), CameraController::MoveType::None);
    EXPECT_TRUE(cam->panEnabled());
    EXPECT_LT(glm::distance(go->transform().position(), cam->battlePos), 0.5f);
}

TEST_F(CameraControllerTest, PansAreClampedOnlyAfterArrival) {
    EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, Vector3(35, 30, 0));
    EXPECT_EQ(go->transform().position(), Vector3(50, 20, 0));  // not clamped, not stored before the fight

    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    StepSeconds(6.0f);
    ASSERT_EQ(arrived, 1);
    // The cases show x held to -40..30 and z to -5..25; the last lies inside both ranges and
    // passes unchanged.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{35, 30, 0}, {30, 30, 0}},   {{-50, 30, 0}, {-40, 30, 0}}, {{0, 30, -8}, {0, 30, -5}},
        {{0, 30, 30}, {0, 30, 25}},   {{12, 30, 7}, {12, 30, 7}},
    };
    for (const auto& c : cases) {
        EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, c.in);
        EXPECT_EQ(go->transform().position(), c.out);
        EXPECT_EQ(cam->panPosition(), c.out);
    }
    Step(10);
    // The last pan, (12, 30, 7), lies off battlePos, so a battle move still running would pull it
    // away.
    EXPECT_EQ(go->transform().position(), cases[4].out);  // a pan is not eased back

    EventBus::Broadcast(MsgType::BATTLE_WIN, int32_t(100));
    EXPECT_FALSE(cam->panEnabled());
    EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, Vector3(35, 30, 0));
    // While panning was enabled the same message gave (30, 30, 0).
    EXPECT_EQ(go->transform().position(), cases[4].out);
}

TEST_F(CameraControllerTest, CampMovesEaseWithoutArrivingAndAreReplaced) {
    EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_UP);
    StepSeconds(5.0f);
    EXPECT_LT(glm::distance(go->transform().position(), cam->campPos), 0.01f);
    EXPECT_EQ(cam->movingType(), CameraController::MoveType::Camp);  // keeps easing until replaced
    EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_DOWN);
    StepSeconds(5.0f);
    EXPECT_LT(glm::distance(go->transform().position(), Vector3(50, 20, 0)), 0.01f);
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    StepSeconds(6.0f);
    // The count covers all three moves, so one arrival means that neither camp move raised the
    // message.
    EXPECT_EQ(arrived, 1);
}

}  // namespace
