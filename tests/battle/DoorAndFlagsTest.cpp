// The castle gate and the falling flags on a shipped battle scene, against its start sequence.
#include "support/BattleSceneTest.h"
#include "foundation/MsgType.h"
#include "platform/EventSubscriptions.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "units/CastleDoorController.h"
#include "units/FallingFlagController.h"

using engine::GameObject;
using engine::Vector3;
using tolvane::MsgType;

namespace {

// Each test loads a shipped scene through LoadBattle, then steps the engine frame by frame and
// notes when a change is first seen, with -1 meaning not yet. The loops have a frame limit, so a
// gate or flag that never moves ends in a failed check, not in a hang.
class DoorAndFlagsTest : public fmtest::BattleSceneTest {};

TEST_F(DoorAndFlagsTest, GateOpensForTheWalkOutAndClosesWhenTheCameraMoves) {
    auto& player = SaveManager::Instance().playerConfig;
    player.curLevelID = 79;  // stage 80: its army walks out of the castle
    player.AddArmy(0, 8, 4);
    BattleController* b = LoadBattle("Battle_Snow");
    ASSERT_TRUE(b);
    auto* door = GameObject::Find("CastleDoor");
    ASSERT_TRUE(door && door->GetComponent<CastleDoorController>());
    auto* anim = door->GetComponent<engine::Animator>();
    EXPECT_EQ(anim->currentStateName(), "Closed");

    int walkOut = -1, cameraMove = -1, opened = -1, closed = -1;
    // Subscribed before the broadcast, so that an event sent while BEGIN_BATTLE is still being
    // handled is caught too.
    engine::EventSubscriptions events;
    events.Listen(MsgType::ENEMY_WALKING_OUT_CASTLE, [&] { walkOut = static_cast<int>(engine::Time::frameCount()); });
    events.Listen(MsgType::CAMERA_START_MOVE, [&] { cameraMove = static_cast<int>(engine::Time::frameCount()); });
    engine::EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    for (int f = 0; f < 60 * 60 && closed < 0; ++f) {
        Step();
        const int now = static_cast<int>(engine::Time::frameCount());
        if (opened < 0 && anim->currentStateName() == "OpenDoor") opened = now;
        // A close counts only once the opening was seen, so closed stays -1 as long as opened
        // does.
        if (opened >= 0 && closed < 0 && anim->currentStateName() == "CloseDoor") closed = now;
    }
    ASSERT_GE(walkOut, 0);
    ASSERT_GE(cameraMove, 0);
    // One frame of lag is allowed: a walk-out on frame 100 passes with the open state seen on
    // frame 100 or 101, not on 102.
    EXPECT_LE(opened - walkOut, 1) << "open as the army walks out";
    EXPECT_LE(closed - cameraMove, 1) << "closed as the camera moves";
    // This also catches a gate that never opened: both values are then -1, and -1 is not greater
    // than -1.
    EXPECT_GT(closed, opened);
    StepSeconds(2);
    EXPECT_EQ(anim->currentStateName(), "Closed");
}

TEST_F(DoorAndFlagsTest, BothFlagsFallOntoTheFieldAtTheStart) {
    BattleController* b = LoadBattle("Battle_Grass");
    ASSERT_TRUE(b);
    auto* flags = GameObject::Find("FallingFlags")->GetComponent<FallingFlagController>();
    ASSERT_TRUE(flags);
    EXPECT_TRUE(flags->IsUpdate) << "the battle asked for the fall";
    // The fall is already switched on here and may have run for a few steps, which the tolerance
    // on the landing time has to absorb.
    const float start = engine::Time::time();
    float landed = -1;
    for (int f = 0; f < 60 * 10 && landed < 0; ++f) {
        Step();
        // Both flags must be down, so this is the time of the later one.
        if (flags->IsRedFlagFinish && flags->IsBlueFlagFinish) landed = engine::Time::time() - start;
    }
    ASSERT_GT(landed, 0);
    ASSERT_TRUE(flags->redFlag() && flags->blueFlag());
    // The red flag's start height stands for both. A height of 10 at speed 5, say, would have to
    // land between 1.8 and 2.2 seconds.
    const float height = flags->redFlagTrans->transform().position().y;
    EXPECT_NEAR(landed, height / flags->moveSpeed, 0.2f) << "about height / speed";
    for (GameObject* f : {flags->redFlag(), flags->blueFlag()}) EXPECT_FLOAT_EQ(f->transform().position().y, 0);
    EXPECT_EQ(flags->redFlag()->transform().position().x, flags->redFlagTrans->transform().position().x) << "straight down";
}

}  // namespace
