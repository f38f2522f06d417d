// The town menu: the stage map's markers against the player's progress, the map rewards paid once,
// the tab bar's slides, and the fight button's way into the next battle.
#include "support/BattleSceneTest.h"
#include "battle/AutoBattle.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "data/StageRewards.h"
#include "menus/LevelInfoItem.h"
#include "foundation/MsgType.h"
#include "menus/GameQuitController.h"
#include "menus/GameSettingController.h"
#include "menus/MainMenuController.h"
#include "menus/ReceiveTimeRewardPanel.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "menus/MainMenuTabsContrl.h"
#include "menus/TabsBtnItem.h"
#include "platform/Engine.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"

#include <algorithm>

using engine::GameObject;

namespace {

class MainMenuTest : public fmtest::BattleSceneTest {
protected:
    /// Opens the town for a player who has won `won` stages (saved), and runs its first frames.
    void OpenTown(int won, int64_t gold = 0) {
        Player().curLevelID = won;
        Player().gold = gold;
        SaveManager::Instance().SavePlayerCfg();
        ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
        Step(3);
        if (auto* go = GameObject::Find("MenuCanvas"))
            if (auto* m = go->GetComponent<MainMenuController>()) m->autoPlayDelay = -1;
    }
    /// The five map items in order: (stage, castle marker, colour shown: 'b' won, 'r' next, 'g' coming).
    /// The sign beside the marker (check, swords, lock) must say the same, else the colour reads 'x'.
    std::vector<std::tuple<int, bool, char>> Map() {
        std::vector<std::tuple<int, bool, char>> out;
        for (int i = 1; i <= 5; ++i) {
            GameObject* go = GameObject::Find("Level" + std::to_string(i));
            if (!go) continue;
            auto* item = go->GetComponent<LevelInfoItem>();
            const bool castle = item->isCastle();
            auto shown = [&](const char* colour) {
                auto* t = go->transform().Find(std::string(castle ? "Castle/" : "Lvbg/") + colour);
                return t && t->gameObject()->activeInHierarchy();
            };
            const char colour = shown("Blue") ? 'b' : shown("Red") ? 'r' : shown("Gray") ? 'g' : '?';
            auto sign = [&](const char* name) {
                auto* t = go->transform().Find(std::string("Mark/") + name);
                return t && t->gameObject()->activeInHierarchy();
            };
            const int signs = sign("Won") + sign("Next") + sign("Coming");
            const char said = signs != 1 ? '?' : sign("Won") ? 'b' : sign("Next") ? 'r' : 'g';
            out.emplace_back(item->level(), castle, said == colour ? colour : 'x');
        }
        return out;
    }
};

TEST_F(MainMenuTest, StageMapShowsTheGroupOfTheNextStageWithItsMarkers) {
    struct Case {
        int won;
        std::vector<std::tuple<int, bool, char>> expected;
    };
    const Case cases[] = {
        {0, {{1, false, 'r'}, {2, false, 'g'}, {3, false, 'g'}, {4, false, 'g'}, {5, true, 'g'}}},   // fresh game
        {3, {{1, false, 'b'}, {2, false, 'b'}, {3, false, 'b'}, {4, false, 'r'}, {5, true, 'g'}}},
        {5, {{6, false, 'r'}, {7, false, 'g'}, {8, false, 'g'}, {9, false, 'g'}, {10, true, 'g'}}},  // stage 5 not on the map
        {79, {{76, false, 'b'}, {77, false, 'b'}, {78, false, 'b'}, {79, false, 'b'}, {80, false, 'r'}}},  // 80 keeps the plain marker
    };
    for (const auto& c : cases) {
        OpenTown(c.won);
        EXPECT_EQ(Map(), c.expected) << "stages won " << c.won;
    }
}

TEST_F(MainMenuTest, GoldAndBoxStageRewardsArePaidOnceAcrossVisits) {
    // Stage 7 is a gold stage; stage 9 a box stage.
    const std::int64_t reward = std::stoll(DataManager::Instance().csvData.GetBattleStageByID(7)->UnlockItemValue);
    ASSERT_GT(reward, 0);
    OpenTown(7, 100);
    EXPECT_EQ(Player().gold, 100 + reward);
    EXPECT_EQ(Player().maxUnlockLvOutBattle, 7);
    OpenTown(7, Player().gold);  // the menu again (a restart reads the same save)
    Reloaded();
    EXPECT_EQ(Player().gold, 100 + reward) << "the gold of a stage is paid once";

    Player().boxCount = 0;
    Player().openBoxTime = 0;
    OpenTown(9, Player().gold);
    Reloaded();  // a kill while the box flies: its timer is already saved with it
    EXPECT_EQ(Player().boxCount, 1);
    EXPECT_GT(Player().openBoxTime, 0);
    OpenTown(9, Player().gold);
    Reloaded();
    EXPECT_EQ(Player().boxCount, 1) << "one box for the box stage, however often the town opens";
    EXPECT_EQ(Player().maxUnlockLvOutBattle, 9);
}

// A won stage that is a multiple of five is off the map (the map moves on to the next five), so
// its map reward is never paid, even when its row names one.
TEST_F(MainMenuTest, AWonStageOffTheMapPaysNoMapReward) {
    auto& rows = DataManager::Instance().csvData._BattleStageByID;  // the fixture reloads the table for each test
    rows.at(45)->StageType = static_cast<int32_t>(StageRewardKind::Box);
    rows.at(70)->StageType = static_cast<int32_t>(StageRewardKind::Gold);
    rows.at(70)->UnlockItemValue = "3700";
    Player().boxCount = 0;
    Player().maxUnlockLvOutBattle = 44;
    OpenTown(45, 100);
    Player().maxUnlockLvOutBattle = 69;
    OpenTown(70, Player().gold);
    Reloaded();
    EXPECT_EQ(Player().boxCount, 0);
    EXPECT_EQ(Player().gold, 100);
    EXPECT_EQ(Player().maxUnlockLvOutBattle, 69);
}

// The shipped stages keep their gold and boxes where the map can pay them.
TEST_F(MainMenuTest, NoShippedMapRewardSitsOnAMultipleOfFive) {
    int rewards = 0;
    for (const auto& row : DataManager::Instance().csvData.BattleStage) {
        const bool reward = StageRewards::Of(*row).PaidOnMap();
        rewards += reward;
        EXPECT_FALSE(reward && row->ID % 5 == 0) << "stage " << row->ID << " has a map reward the map never pays";
    }
    EXPECT_GT(rewards, 0);
}

TEST_F(MainMenuTest, TabsSlideOnceAndIgnorePressesDuringTheSlide) {
    OpenTown(2);
    auto* tabs = GameObject::Find("MenuCanvas")->GetComponent<MainMenuTabsContrl>();
    ASSERT_EQ(tabs->curClickBtn(), ButtonType::Home);
    GameObject* home = tabs->curUIPanel();
    ASSERT_NE(home, nullptr);
    const engine::Ref<GameObject> homeRef(home);
    tabs->OnClickHome();
    EXPECT_EQ(tabs->curUIPanel(), home) << "Home while Home is shown does nothing";
    tabs->OnClickTroops();
    EXPECT_TRUE(tabs->isMoveing());
    GameObject* troops = tabs->curUIPanel();
    tabs->OnClickHome();
    EXPECT_EQ(tabs->curUIPanel(), troops) << "a press during the slide does nothing";
    Step(12);  // 0.1 s and a little
    EXPECT_FALSE(tabs->isMoveing());
    EXPECT_EQ(tabs->curClickBtn(), ButtonType::Troops);
    EXPECT_FALSE(homeRef) << "the panel left behind goes when the slide ends";
    EXPECT_EQ(troops->transform().Find("UIRoot")->localPosition(), engine::Vector3(0, 0, 0));
    tabs->OnClickTask();
    EXPECT_EQ(tabs->curClickBtn(), ButtonType::Troops) << "Task only says it is coming";
}

TEST_F(MainMenuTest, FightEntersTheNextStageOrARandomSceneAboveTheLast) {
    OpenTown(1);  // next: stage 2, which opens a cell
    ASSERT_EQ(DataManager::Instance().csvData.GetBattleStageByID(2)->UnlockGridIndex.size(), 1u);
    const int cell = DataManager::Instance().csvData.GetBattleStageByID(2)->UnlockGridIndex[0];
    ASSERT_TRUE(Player().IsLock(cell));
    EXPECT_TRUE(MainMenuController::EnterNextStage());
    Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, DataManager::Instance().csvData.GetBattleStageByID(2)->SceneName);
    Reloaded();
    EXPECT_FALSE(Player().IsLock(cell)) << "the stage's new cell is unlocked and saved before the battle";

    OpenTown(80);
    EXPECT_TRUE(MainMenuController::EnterNextStage());
    Step();
    const auto& random = DataManager::Instance().csvData.RandomStage.front()->SceneName;
    EXPECT_NE(std::find(random.begin(), random.end(), engine::SceneManager::GetActiveScene().name), random.end());
}

// The back key closes the topmost panel of the town first: the warehouse opened over the settings
// goes, then the settings.
TEST_F(MainMenuTest, BackKeyClosesTheTopmostTownPanelFirst) {
    OpenTown(3);
    engine::Input::Install();
    auto warehouse = [] {
        for (const auto& go : engine::World::Objects())
            if (!go->IsTemplate() && !go->IsDestroyRequested() && go->GetComponent<ReceiveTimeRewardPanel>()) return true;
        return false;
    };
    auto* settings = GameObject::Find("GameSetting") ? GameObject::Find("GameSetting")->GetComponent<GameSettingController>() : nullptr;
    ASSERT_NE(settings, nullptr);
    engine::EventBus::Broadcast(tolvane::MsgType::SHOW_SETTING_PANEL);
    engine::EventBus::Broadcast(tolvane::MsgType::ON_CLICK_WAREROOM);
    Step(2);
    ASSERT_TRUE(warehouse());
    ASSERT_TRUE(settings->panelShown());
    engine::Input::FeedKeyDown(engine::KeyCode::Escape);
    Step(2);
    EXPECT_FALSE(warehouse());
    EXPECT_TRUE(settings->panelShown());
    engine::Input::FeedKeyDown(engine::KeyCode::Escape);
    Step(2);
    EXPECT_FALSE(settings->panelShown());
    // Only now, with no panel open, the town asks.
    auto* quit = GameObject::Find("GameQuit")->GetComponent<GameQuitController>();
    EXPECT_FALSE(quit->panelShown());
    engine::Input::FeedKeyDown(engine::KeyCode::Escape);
    Step(2);
    EXPECT_TRUE(quit->panelShown());
}

// The town's question: the back key or No closes it and the game goes on; Yes writes the progress
// of the moment to the save and ends the loop.
TEST_F(MainMenuTest, QuitQuestionClosesOnNoAndOnBackAndSavesOnYes) {
    OpenTown(3, 50);
    engine::Input::Install();
    auto* quit = GameObject::Find("GameQuit")->GetComponent<GameQuitController>();
    auto press = [&](const char* name) {
        quit->gameObject()->transform().Find(std::string("Panel/Box/") + name)->gameObject()->GetComponent<engine::Button>()->Click();
        Step(2);
    };
    for (const char* way : {"NoBtn", "back"}) {
        engine::ScriptedInput::Back();
        Step(2);
        ASSERT_TRUE(quit->panelShown()) << way;
        if (std::string(way) == "back") {
            engine::ScriptedInput::Back();
            Step(2);
        } else {
            press(way);
        }
        EXPECT_FALSE(quit->panelShown()) << way;
        EXPECT_FALSE(engine::Engine::QuitRequested()) << way;
    }
    engine::ScriptedInput::Back();
    Step(2);
    Player().gold = 777;  // not saved yet
    press("YesBtn");
    EXPECT_TRUE(engine::Engine::QuitRequested());
    engine::Engine::ClearQuit();
    Reloaded();
    EXPECT_EQ(Player().gold, 777);
}

}  // namespace
