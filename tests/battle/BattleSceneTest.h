// Fixture for battles on the shipped scenes: the real tables and save, events cleared, and the
// battle driver of a loaded scene.
#pragma once

#include "app/FlowTest.h"
#include "battle/AutoBattle.h"
#include "battle/BattleController.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"

namespace fmtest {

class BattleSceneTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine::EventBus::Reset();
        AutoBattle::SetEnabled(false);
        DataManager::Instance().InitData();
        ASSERT_TRUE(DataManager::Instance().IsLoaded());
        SaveManager::Instance().Init();
    }
    void TearDown() override {
        FlowTest::TearDown();
        engine::EventBus::Reset();
        DataManager::Instance().ResetForTests();
    }
    /// Loads a battle scene, takes its screen away (nobody pays or leaves) unless told to keep it,
    /// and runs its set-up.
    BattleController* LoadBattle(const std::string& scene, bool keepScreen = false) {
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene));
        Step();
        if (engine::GameObject* screen = engine::GameObject::Find("BattleScreen"); screen && !keepScreen) engine::GameObject::Destroy(screen);
        engine::GameObject* go = engine::GameObject::Find("Battle");
        BattleController* b = go ? go->GetComponent<BattleController>() : nullptr;
        for (int i = 0; i < 5 && b && !b->isReady(); ++i) Step();
        EXPECT_TRUE(b && b->isReady());
        return b;
    }
};

}  // namespace fmtest
