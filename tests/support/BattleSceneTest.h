// Fixture for battles on the shipped scenes: the real tables and save, events cleared, and the
// battle driver of a loaded scene. Whatever a test switches on for a battle (the auto player, a
// time scale, the mesh and pose choices of a balance run, a quit request, scripted touches) is
// back at its start after it.
#pragma once

#include "battle/AutoBattle.h"
#include "battle/BattleController.h"
#include "data/TableData.h"
#include "foundation/RunOptions.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/anim/AnimationPlayback.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"
#include "support/FlowTest.h"

#include <cstdio>
#include <string>

namespace fmtest {

class BattleSceneTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        engine::EventBus::Reset();
        RunOptions::Use(&run);
        DataManager::Instance().InitData();
        ASSERT_TRUE(DataManager::Instance().IsLoaded());
        SaveManager::Instance().Init();
    }
    void TearDown() override {
        RunOptions::Use(nullptr);
        engine::Time::setTimeScale(1);
        engine::NavMesh::SetBakedFilesUsed(true);
        engine::AnimationPlayback::SetPosing(true);
        engine::Engine::ClearQuit();
        engine::Input::Reset();
        FlowTest::TearDown();
        engine::EventBus::Reset();
    }
    static PlayerConfig& Player() { return SaveManager::Instance().playerConfig; }
    static GlobalConfig& Global() { return SaveManager::Instance().globalConfig; }
    static TableData& Tables() { return DataManager::Instance().csvData; }
    /// What a restart of the game would read from the save file.
    static PlayerConfig Reloaded() {
        SaveManager::Instance().Close();
        SaveManager::Instance().Init();
        return Player();
    }
    /// The save file and its backup gone; the save starts again from its defaults.
    void FreshSave() {
        SaveManager::Instance().Close();
        for (const char* suffix : {"", ".bak"}) std::remove((dir + "/" + SaveManager::kFileName + suffix).c_str());
        SaveManager::Instance().Init();
    }
    /// A new player in a fresh process on the same folders: an empty world, nobody listening, no
    /// save file, the tables read again and the save started from its defaults.
    void NewGame() {
        engine::Engine::ResetForTests();
        engine::SceneManager::CreateScene("Test");
        engine::EventBus::Reset();
        DataManager::Instance().InitData();
        FreshSave();
    }
    /// Loads a battle scene, takes its screen away (nobody pays or leaves) unless told to keep it,
    /// and runs its set-up.
    BattleController* LoadBattle(const std::string& scene, bool keepScreen = false) {
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene));
        Step();  // the scene changes at this frame's change point
        if (engine::GameObject* screen = engine::GameObject::Find("BattleScreen"); screen && !keepScreen) engine::GameObject::Destroy(screen);
        engine::GameObject* go = engine::GameObject::Find("Battle");
        EXPECT_NE(go, nullptr);
        BattleController* b = go ? go->GetComponent<BattleController>() : nullptr;
        for (int i = 0; i < 5 && b && !b->isReady(); ++i) Step();
        EXPECT_TRUE(b && b->isReady());
        return b;
    }
    /// A phone-sized screen (540 x 960) under scripted touches, no finger down.
    static void TouchScreen() {
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        engine::ui::ResetEvents();
        engine::Input::Install();
    }
    /// The same for the scene of the player's next stage.
    BattleController* LoadNextBattle(bool keepScreen = false) { return LoadBattle(NextStageScene(), keepScreen); }
    static std::string NextStageScene() {
        const auto* stage = Tables().GetBattleStageByID(Player().NextLevel());
        return stage ? stage->SceneName : "Battle_Grass";
    }
    /// The run's options as the command line would give them (a person plays unless a test says otherwise).
    RunOptions run;
};

}  // namespace fmtest
