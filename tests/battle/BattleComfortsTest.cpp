// The battle screen's speed button and the mouse wheel: double speed is remembered across battles
// and left behind with the battle; the wheel pans the camera during the fight as a drag does.
#include "support/BattleSceneTest.h"

#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

namespace {

// Drives a loaded battle scene through its speed button and fed wheel input, then reads back the
// engine speed, the stored preference and the camera position. Both tests add an army before
// loading the scene and step frames before checking what the scene did. The speed is static engine
// state shared by the tests, so the fixture puts it back afterwards.
class BattleComfortsTest : public fmtest::BattleSceneTest {
protected:
    void TearDown() override {
        // A failed ASSERT can end a test while the speed is still 2; without this the next test
        // would start with it.
        engine::Engine::SetSpeed(1);
        BattleSceneTest::TearDown();
    }
    // Looks the button up afresh on each call, so no pointer is kept across a scene load; null
    // when the object is absent.
    engine::Button* SpeedButton() {
        engine::GameObject* go = engine::GameObject::Find("SpeedBtn");
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
};

TEST_F(BattleComfortsTest, DoubleSpeedIsKeptForTheNextBattleAndLeftWithTheBattle) {
    SaveManager::Instance().playerConfig.AddArmy();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
    Step(2);
    ASSERT_NE(SpeedButton(), nullptr);
    EXPECT_EQ(engine::Engine::speed(), 1);
    SpeedButton()->Click();
    EXPECT_EQ(engine::Engine::speed(), 2);
    EXPECT_EQ(engine::Prefs::GetInt("battle_speed"), 2);
    engine::Prefs::Close();  // as after a restart: read back from disk
    ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
    Step(2);
    EXPECT_EQ(engine::Engine::speed(), 2) << "the next battle starts at the speed chosen last";
    ASSERT_TRUE(engine::SceneManager::LoadScene("MainCity"));
    Step(2);
    EXPECT_EQ(engine::Engine::speed(), 1) << "the town runs at normal speed";
}

TEST_F(BattleComfortsTest, WheelPansTheCameraOnlyDuringTheFight) {
    engine::Input::Reset();
    engine::Input::Install();
    SaveManager::Instance().playerConfig.AddArmy();
    BattleController* b = LoadBattle("Battle_Grass");
    ASSERT_NE(b, nullptr);
    engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 before = cam->transform().position();
    engine::Input::FeedScroll(1);
    Step();
    EXPECT_EQ(cam->transform().position(), before) << "before the fight the wheel does nothing";
    engine::EventBus::Broadcast(tolvane::MsgType::BEGIN_BATTLE);
    // The fight starts some frames after the broadcast; the wait gives up after 60 * 20 = 1200
    // steps.
    for (int i = 0; i < 60 * 20 && !b->battleStarted(); ++i) Step();
    ASSERT_TRUE(b->battleStarted());
    Step(30);
    // Taken after 30 more frames, so earlier camera movement stays out of the difference: from x =
    // 10, one turn must end at 8.
    const engine::Vector3 fighting = cam->transform().position();
    engine::Input::FeedScroll(1);
    Step();
    EXPECT_NEAR(cam->transform().position().x - fighting.x, -2.0f, 1e-3f) << "one turn = 40 px of drag = 2 world units";
}

}  // namespace
