// Every screen at the window shapes players use (a phone's 540 x 960, landscape 1280 x 720 and
// 1920 x 1080, and an ultra-wide 2560 x 1080): the buttons inside the window, no two buttons in
// front sharing a touch area, no label's text clipped by its box. With FM_LAYOUT_SHOTS=DIR set
// and a GL context to be had, each screen is also written there as DIR/<screen>_<w>x<h>.png.
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "menus/ItemArmyInfo.h"
#include "menus/MainMenuController.h"
#include "menus/MainMenuTabsContrl.h"
#include "menus/TabsBtnItem.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiRectCheck.h"
#include "support/BattleSceneTest.h"

#include <cstdlib>
#include <string>

namespace {

using engine::EventBus;
using engine::GameObject;
using tolvane::MsgType;

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{540, 960}, {1280, 720}, {1920, 1080}, {2560, 1080}, {540, 1200}, {768, 1024}, {1024, 768}};

class WindowShapesTest : public fmtest::BattleSceneTest {
protected:
    void TearDown() override {
        engine::World::Clear();
        if (shots) engine::Renderer::Shutdown();
        engine::Screen::SetSize(540, 960);
        // Seven window sizes fill the shared glyph atlas with letters at as many scales; the next
        // test in this process starts with it empty.
        engine::GlyphAtlas::Shared().Clear();
        BattleSceneTest::TearDown();
    }
    /// The check over what shows now, and a picture of it when asked for.
    void Look(const std::string& screen, Shape s) {
        SCOPED_TRACE(screen + " at " + std::to_string(s.w) + " x " + std::to_string(s.h));
        engine::Screen::SetSize(s.w, s.h);
        const auto problems = engine::UiRectCheck::Run();
        EXPECT_TRUE(problems.empty()) << engine::UiRectCheck::Describe(problems);
        const char* d = std::getenv("FM_LAYOUT_SHOTS");
        if (!d || !*d) return;
        if (!shots) shots = engine::Renderer::EnsureOffscreenContext(s.w, s.h);
        engine::Screen::SetSize(s.w, s.h);
        // The fixture runs no interface frame hook: the check has just placed the canvases, and a
        // frame lets what follows them (a panel's model view) catch up before the picture.
        Step();
        if (shots) engine::Renderer::Screenshot(std::string(d) + "/" + screen + "_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");
    }
    static engine::Button* Btn(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* go = GameObject::Find(path.substr(0, slash));
        if (go && slash != std::string::npos) {
            engine::Transform* t = go->transform().Find(path.substr(slash + 1));
            go = t ? t->gameObject() : nullptr;
        }
        EXPECT_TRUE(go && go->activeInHierarchy()) << path << " shows";
        static engine::Button none;
        engine::Button* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b ? b : &none;
    }
    /// A battle of stage `won + 1` with its screen, for a player holding `gold`.
    void OpenBattle(Shape s, int won, int64_t gold) {
        engine::Screen::SetSize(s.w, s.h);
        Player().curLevelID = won;
        Player().gold = gold;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
        StepSeconds(1.0f);
    }
    void OpenTown(Shape s, int won) {
        engine::Screen::SetSize(s.w, s.h);
        Player().curLevelID = won;
        Player().gold = 5000;
        Player().boxCount = 1;  // a box to open, its cool-down long over
        Player().openBoxTime = 1;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene("MainCity"));
        Step(3);
        if (auto* go = GameObject::Find("MenuCanvas"))
            if (auto* m = go->GetComponent<MainMenuController>()) m->autoPlayDelay = -1;  // nobody plays it headless
        StepSeconds(1.0f);
    }
    bool shots = false;
};

TEST_F(WindowShapesTest, TheBattleScreenItsCardsAndPanelsAndABattleUnderWay) {
    for (const Shape s : kShapes) {
        OpenBattle(s, 0, 1000);
        Look("battle", s);
        Btn("BattleScreen/Bottom/BuyBtn")->Click();
        StepSeconds(1.0f);
        Look("new_unit_card", s);
        Btn("ObtainNewArmy/Card/Face/GetBtn")->Click();
        StepSeconds(1.0f);
        Btn("BattleScreen/Bottom/CampBtn")->Click();
        StepSeconds(1.0f);
        Look("camp", s);
        Btn("CampPanel/Header/CloseBtn")->Click();
        StepSeconds(1.0f);
        EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
        StepSeconds(0.5f);
        Look("settings", s);
        // A front row of swordsmen, and the battle.
        Player().InitArmyCells();
        for (size_t i = 0; i < 5; ++i) Player().armyCells[i] = {1, 1, false};
        OpenBattle(s, 0, 1000);
        Btn("BattleScreen/Bottom/BattleBtn")->Click();
        StepSeconds(0.5f);
        Look("battle_vs", s);
        StepSeconds(6.0f);
        Look("battle_under_way", s);
        Btn("BattleScreen/TopBar/PauseBtn")->Click();
        StepSeconds(0.5f);
        Look("pause", s);
    }
}

TEST_F(WindowShapesTest, TheEndPanelAndTheNewCellAndNewUnitPanels) {
    for (const Shape s : kShapes) {
        OpenBattle(s, 1, 1000);
        Player().unpaidBattleGold = 30;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        EventBus::Broadcast(MsgType::BATTLE_WIN, int32_t(30));
        StepSeconds(1.0f);
        Look("end_won", s);
        OpenBattle(s, 1, 1000);
        EventBus::Broadcast(MsgType::BATTLE_LOSE, int32_t(0));
        StepSeconds(1.0f);
        Look("end_lost", s);
        OpenBattle(s, 1, 1000);
        EventBus::Broadcast(MsgType::SHOW_UNLOCK_GRID_PANEL);
        StepSeconds(1.0f);
        Look("new_cell", s);
        OpenBattle(s, 2, 1000);
        EventBus::Broadcast(MsgType::SHOW_UNLOCK_PANEL, engine::Vector3(0, 0, 0));
        StepSeconds(1.0f);
        Look("new_unit_unlocked", s);
    }
}

TEST_F(WindowShapesTest, TheTownEveryTabAndItsPanels) {
    for (const Shape s : kShapes) {
        OpenTown(s, 3);
        Look("town", s);
        auto* tabs = GameObject::Find("MenuCanvas")->GetComponent<MainMenuTabsContrl>();
        ASSERT_NE(tabs, nullptr);
        tabs->OnClickTroops();
        StepSeconds(1.0f);
        Look("town_troops", s);
        ItemArmyInfo::Open(1);
        StepSeconds(1.0f);
        Look("unit_detail", s);

        OpenTown(s, 3);
        EventBus::Broadcast(MsgType::ON_CLICK_WAREROOM);
        StepSeconds(1.0f);
        Look("warehouse", s);
        OpenTown(s, 3);
        Btn("MainMenuHome/UIRoot/BoxBtn")->Click();
        StepSeconds(1.0f);
        Look("box", s);
        OpenTown(s, 3);
        EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
        StepSeconds(0.5f);
        Look("town_settings", s);
    }
}

}  // namespace
