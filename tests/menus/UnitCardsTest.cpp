// The Troops tab's collection and a unit's detail panel, in the real town scene and driven by taps:
// which cards count as owned and in what order, their looks, the level browsing at both ends of a
// family's chain with the stats and skill read from the tables, and the model's turntable.
#include "support/BattleSceneTest.h"
#include "battle/TouchHelp.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "menus/CardItem.h"
#include "menus/GameQuitController.h"
#include "menus/ItemArmyInfo.h"
#include "menus/MainMenuCardCtrl.h"
#include "menus/MainMenuController.h"
#include "menus/MainMenuTabsContrl.h"
#include "menus/TabsBtnItem.h"
#include "foundation/Utils.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

using engine::GameObject;

namespace {

class UnitCardsTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        fmtest::BattleSceneTest::SetUp();
        TouchScreen();
    }

    void Tap(engine::RectTransform* rt) {
        ASSERT_NE(rt, nullptr);
        engine::ui::UpdateLayout();
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        engine::ScriptedInput::Tap(engine::Vector2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2));
        Step(4);
    }
    void Tap(const engine::Ref<engine::Button>& b) { Tap(b.Get() ? b.Get()->GetComponent<engine::RectTransform>() : nullptr); }
    /// The town with the Troops tab opened by its button.
    MainMenuCardCtrl* OpenTroops() {
        Player().curLevelID = 3;
        SaveManager::Instance().SavePlayerCfg();
        EXPECT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
        Step(3);
        if (auto* go = GameObject::Find("MenuCanvas"))
            if (auto* m = go->GetComponent<MainMenuController>()) m->StopAllRoutines();  // we tap, not the autoplay
        GameObject* tab = GameObject::Find("Troops");
        Tap(tab ? tab->GetComponent<engine::RectTransform>() : nullptr);
        StepSeconds(0.5f);
        GameObject* panel = GameObject::Find("MainMenuCard");
        return panel ? panel->GetComponent<MainMenuCardCtrl>() : nullptr;
    }
    static std::vector<int64_t> Ids(const std::vector<const KnightArmyDefine*>& rows) {
        std::vector<int64_t> out;
        for (const auto* r : rows) out.push_back(r->ID);
        return out;
    }
    static std::vector<CardItem*> Cards(const engine::Ref<engine::GridLayoutGroup>& grid) {
        std::vector<CardItem*> out;
        if (grid.Get())
            for (engine::Transform* t : grid.Get()->transform().children())
                if (auto* c = t->gameObject()->GetComponent<CardItem>()) out.push_back(c);
        return out;
    }
    static bool Shown(const engine::Ref<GameObject>& g) { return g.Get() && g.Get()->activeInHierarchy(); }
    static int CountPanels() {
        int n = 0;
        for (const auto& o : engine::World::Objects())
            if (!o->IsTemplate() && o->GetComponent<ItemArmyInfo>()) ++n;
        return n;
    }
};

// Owned: ever unlocked (1 and 9), standing on the formation (a merged 3) or waiting in the camp
// (a merged 42); everything else with a display order is greyed, the owned ones come first.
TEST_F(UnitCardsTest, CollectionShowsOwnedCardsFirstInDisplayOrderAndTheOthersGreyed) {
    Global().unlockCards = {1, 9, 0, 0, 0, 0, 0};
    Player().AddArmy(2, 3, 3);
    Player().AddCampSoldier(42, 6, 2);
    MainMenuCardCtrl* ctrl = OpenTroops();
    ASSERT_NE(ctrl, nullptr);

    EXPECT_EQ(Ids(ctrl->acquireCard), (std::vector<int64_t>{1, 3, 9, 42}));
    ASSERT_EQ(ctrl->notAcquireCard.size(), 52u);
    EXPECT_EQ(Ids({ctrl->notAcquireCard.begin(), ctrl->notAcquireCard.begin() + 3}), (std::vector<int64_t>{2, 4, 5}));
    EXPECT_EQ(ctrl->notAcquireCard.back()->ID, 56);
    EXPECT_EQ(ctrl->playArmyCount.Get()->text, "4/56");

    const auto owned = Cards(ctrl->acquireCardContent), others = Cards(ctrl->notAcquireCardContent);
    ASSERT_EQ(owned.size(), 4u);
    ASSERT_EQ(others.size(), 52u);
    for (CardItem* c : owned) EXPECT_FALSE(c->itemIcon.Get()->IsGrey()) << c->armyId;
    for (CardItem* c : others) EXPECT_TRUE(c->itemIcon.Get()->IsGrey()) << c->armyId;
    // Name looks: rarity 1 keeps the template's, rarity 2 (the Guardian) the blue plate, not owned grey.
    auto nameColour = [](CardItem* c) { return c->soldierName.Get()->color; };
    EXPECT_EQ(nameColour(owned[0]), tolvane::Utils::ColorConvert("FFFFFF"));
    EXPECT_EQ(nameColour(owned[3]), tolvane::Utils::ColorConvert("8cebff"));
    EXPECT_EQ(owned[3]->textBg.Get()->sprite()->name, "name_plate_blue");
    EXPECT_EQ(nameColour(others[0]), tolvane::Utils::ColorConvert("bcbcbc"));
    EXPECT_EQ(others[0]->textBg.Get()->sprite()->name, "name_plate_grey");
    // The card of level 3 shows three stars.
    EXPECT_EQ(std::count_if(owned[1]->star1_5.begin(), owned[1]->star1_5.end(), [](auto& s) { return s.Get()->activeSelf(); }), 3);

    // Four owned cards make two rows: the other grid starts one row (h), the spacing and the top
    // margin further down.
    const auto* grid = ctrl->acquireCardContent.Get();
    const float h = ctrl->goCard->transform().GetChild(0)->gameObject()->GetComponent<engine::RectTransform>()->rect().height;
    EXPECT_FLOAT_EQ(ctrl->notAcqCardContentParent.Get()->transform().localPosition().y, -(h + grid->cellSpacing.y + grid->padding.z));
    EXPECT_FLOAT_EQ(MainMenuCardCtrl::GetContentHeight(1, h, grid), grid->cellSpacing.y + grid->padding.z);
    EXPECT_EQ(MainMenuCardCtrl::GetContentHeight(0, h, grid), 0);
}

// A level once owned stays recruited: the 2-star merged into a 3-star on the grid, the camp's pair
// merged into the next level, and a unit sold, as a restart reads the save.
TEST_F(UnitCardsTest, ALevelOnceOwnedStaysRecruitedAfterItIsMergedOrSold) {
    Global().unlockCards = {1, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(DataManager::Instance().csvData.GetKnightArmyByID(2)->LevelUpId, 3);
    Player().AddArmy(2, 2, 3);
    Player().ClearArmy(2);  // the merge on the grid: both 2-stars go, a 3-star comes
    Player().AddArmy(2, 3, 3);
    Player().AddCampSoldier(9, 2, 1);
    Player().AddCampSoldier(9, 2, 1);
    Player().CombineCampSoldier();
    Player().AddCampSoldier(17, 3, 1);
    Player().ClearCampSoldier(0);  // sold
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    Reloaded();
    MainMenuCardCtrl* ctrl = OpenTroops();
    ASSERT_NE(ctrl, nullptr);
    for (int64_t id : {1, 2, 3, 9, 10, 17})
        EXPECT_NE(std::find(ctrl->acquireCard.begin(), ctrl->acquireCard.end(), DataManager::Instance().csvData.GetKnightArmyByID(id)), ctrl->acquireCard.end())
            << "unit " << id << " is not shown as recruited";
    EXPECT_EQ(ctrl->acquireCard.size(), 6u);
}

// The order comes from DisplayOrder alone, rows of one value keep the table's order, and rows
// without an order are not shown.
TEST_F(UnitCardsTest, CollectionSortsByDisplayOrderAndLeavesOutRowsWithoutOne) {
    TableData t;
    for (auto [id, order] : {std::pair{5, 3}, {6, 0}, {7, 1}, {8, 3}, {9, 1}}) {
        auto row = std::make_shared<KnightArmyDefine>();
        row->ID = id;
        row->DisplayOrder = order;
        t.KnightArmy.push_back(row);
    }
    PlayerConfig player;
    GlobalConfig global;
    global.unlockCards = {8, 0};
    std::vector<const KnightArmyDefine*> a, n;
    ASSERT_TRUE(MainMenuCardCtrl::SplitCards(t, player, global, a, n));
    EXPECT_EQ(Ids(a), (std::vector<int64_t>{8}));
    EXPECT_EQ(Ids(n), (std::vector<int64_t>{7, 9, 5}));
    for (auto& row : t.KnightArmy) row->DisplayOrder = 0;
    EXPECT_FALSE(MainMenuCardCtrl::SplitCards(t, player, global, a, n));
}

// A level-3 card opens its family at level 1; the level buttons walk the chain to level 8 and
// back, each end switching its button off, the stats and skill following the table row.
TEST_F(UnitCardsTest, DetailPanelBrowsesAFamilyFromItsFirstLevelToItsLastAndBack) {
    Global().unlockCards = {1, 0, 0, 0, 0, 0, 0};
    Player().AddArmy(2, 3, 3);
    MainMenuCardCtrl* ctrl = OpenTroops();
    ASSERT_NE(ctrl, nullptr);
    const auto owned = Cards(ctrl->acquireCardContent);
    ASSERT_EQ(owned.size(), 2u);
    ASSERT_EQ(owned[1]->armyId, 3);
    Tap(owned[1]->btn);
    ASSERT_EQ(CountPanels(), 1);
    ItemArmyInfo* info = nullptr;
    for (const auto& o : engine::World::Objects())
        if (!o->IsTemplate())
            if (auto* p = o->GetComponent<ItemArmyInfo>()) info = p;
    ASSERT_NE(info, nullptr);

    struct Seen {
        int64_t id;
        std::string hp, atk, def, speed, load, skill;
        bool pre, next;
    };
    auto seen = [&] {
        return Seen{info->playerArmy->ID, info->hp.Get()->text, info->attack.Get()->text, info->defense.Get()->text,
                    info->attackSpeed.Get()->text, info->load.Get()->text, info->skillDesc.Get()->text,
                    info->btnPreLevel.Get()->interactable, info->btnNextLevel.Get()->interactable};
    };
    auto expect = [&](const Seen& s, int64_t id, const char* hp, bool pre, bool next, const char* skill, int level) {
        EXPECT_EQ(s.id, id);
        EXPECT_EQ(s.hp, hp) << id;
        EXPECT_EQ(s.pre, pre) << id;
        EXPECT_EQ(s.next, next) << id;
        EXPECT_EQ(s.skill, skill) << id;
        EXPECT_EQ(info->armyLevel, level);
        EXPECT_EQ(Shown(info->goPreBtnImg), !pre) << id;
        EXPECT_EQ(Shown(info->goNextBtnImg), !next) << id;
    };
    Seen s = seen();
    expect(s, 1, "200", false, true, "Spins and hits every foe around.", 1);
    EXPECT_EQ(s.atk, "20");
    EXPECT_EQ(s.def, "5");
    EXPECT_EQ(s.speed, "1");
    EXPECT_EQ(s.load, "1");
    EXPECT_EQ(info->titleArmyname.Get()->text, "Swordsman");
    EXPECT_TRUE(Shown(info->star5));
    EXPECT_EQ(std::count_if(info->star1_5.begin(), info->star1_5.end(), [](auto& g) { return g.Get()->activeSelf(); }), 1);
    EXPECT_EQ(info->modelName(), "Knight_Infantry_1");

    Tap(info->btnPreLevel);  // switched off at level 1
    EXPECT_EQ(info->armyLevel, 1);
    for (int i = 0; i < 4; ++i) Tap(info->btnNextLevel);
    expect(seen(), 5, "1154", true, true, "A wider spin that throws foes back.", 5);
    for (int i = 0; i < 3; ++i) Tap(info->btnNextLevel);
    s = seen();
    expect(s, 8, "4299", true, false, "A wider spin that throws foes back.", 8);
    EXPECT_EQ(s.load, "9");
    EXPECT_FALSE(Shown(info->star5));
    EXPECT_TRUE(Shown(info->star8));
    EXPECT_FALSE(Shown(info->star6));
    EXPECT_EQ(info->modelName(), "Knight_Infantry_8");
    Tap(info->btnNextLevel);  // switched off at level 8
    EXPECT_EQ(info->armyLevel, 8);
    Tap(info->btnPreLevel);
    expect(seen(), 7, "2773", true, true, "A wider spin that throws foes back.", 7);
    EXPECT_TRUE(Shown(info->star7));

    // Another card while the panel is open opens nothing more; the close button takes the panel,
    // its model and its camera away.
    info->OnInit(9);  // archers: attack speed in decimals
    EXPECT_EQ(info->attackSpeed.Get()->text, "1.5");
    owned[0]->OnClick();
    Step(2);
    EXPECT_EQ(CountPanels(), 1);
    Tap(info->btnClose);
    EXPECT_EQ(CountPanels(), 0);
    EXPECT_EQ(GameObject::Find("ArmyPreview"), nullptr);
}

// A level without the skill shows "Level 5 Unlock" beside the family's skill icon in grey.
TEST_F(UnitCardsTest, LevelsWithoutTheSkillShowItsUnlockLevelAndAGreyIcon) {
    for (int64_t id : {1, 2}) const_cast<KnightArmyDefine*>(DataManager::Instance().csvData.GetKnightArmyByID(id))->SkillID = 0;
    EXPECT_EQ(ItemArmyInfo::GetArmySkillIcon("Swordsman", 1), "skill_101");
    EXPECT_EQ(ItemArmyInfo::GetArmySkillIcon("Nobody", 1), "");
    ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
    Step(2);
    ItemArmyInfo* info = ItemArmyInfo::Open(2);
    ASSERT_NE(info, nullptr);
    Step(2);
    EXPECT_EQ(info->skillDesc.Get()->text, GlobalConstant::SKILL_UNLOCK_INFO);
    EXPECT_TRUE(info->skillIcon.Get()->IsGrey());
    ASSERT_NE(info->skillIcon.Get()->sprite(), nullptr);
    EXPECT_EQ(info->skillIcon.Get()->sprite()->name, "skill_101");
    info->OnClickNextLevel();
    info->OnClickNextLevel();
    EXPECT_EQ(info->skillDesc.Get()->text, "Spins and hits every foe around.");
    EXPECT_FALSE(info->skillIcon.Get()->IsGrey());
}

// The model turns by itself; a swipe to the right speeds it up, and the camera draws it inside the
// panel's model area.
TEST_F(UnitCardsTest, TheModelTurnsOnItsTurntableAndASwipeSpinsItFaster) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
    Step(2);
    ItemArmyInfo* info = ItemArmyInfo::Open(17);
    ASSERT_NE(info, nullptr);
    Step(3);
    TouchHelp* table = info->turntable();
    ASSERT_NE(table, nullptr);
    const float idle = table->tempSpeed;
    const engine::Quaternion before = table->transform().rotation();
    Step(30);
    EXPECT_LT(std::abs(glm::dot(before, table->transform().rotation())), 0.99999f) << "it turns by itself";
    engine::ScriptedInput::Press({200, 500});
    engine::ScriptedInput::Drag({400, 500}, 10);
    engine::ScriptedInput::Release();
    Step(14);
    EXPECT_GT(table->tempSpeed, idle + 50);
    engine::Camera* cam = info->modelCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->overInterface);
    engine::Vector3 c[4];
    info->modelView.Get()->GetWorldCorners(c);
    EXPECT_NEAR(cam->rect.x * 540, c[0].x, 0.5f);
    EXPECT_NEAR((cam->rect.y + cam->rect.w) * 960, c[2].y, 0.5f);
    // The figure stands in the camera's view and nowhere near the town's.
    const engine::Vector3 p = cam->WorldToScreenPoint(table->transform().position() + engine::Vector3(0, 1, 0));
    EXPECT_GT(p.z, 0);
    EXPECT_GT(p.x, c[0].x);
    EXPECT_LT(p.x, c[2].x);
    EXPECT_LT(engine::Camera::main()->WorldToScreenPoint(table->transform().position()).y, 0);
}

// The back key closes the detail panel and only it; the next press leaves the Troops tab for Home,
// and only the one after that is the town's own (its question).
TEST_F(UnitCardsTest, BackKeyClosesTheDetailPanel) {
    Global().unlockCards = {1, 0, 0, 0, 0, 0, 0};
    MainMenuCardCtrl* ctrl = OpenTroops();
    ASSERT_NE(ctrl, nullptr);
    const auto owned = Cards(ctrl->acquireCardContent);
    ASSERT_FALSE(owned.empty());
    Tap(owned[0]->btn);
    ASSERT_EQ(CountPanels(), 1);
    auto* quit = GameObject::Find("GameQuit")->GetComponent<GameQuitController>();
    engine::ScriptedInput::Back();
    Step(3);
    EXPECT_EQ(CountPanels(), 0);
    EXPECT_FALSE(quit->panelShown());
    auto* tabs = GameObject::Find("MenuCanvas")->GetComponent<MainMenuTabsContrl>();
    ASSERT_EQ(tabs->curClickBtn(), ButtonType::Troops);
    engine::ScriptedInput::Back();
    Step(3);
    EXPECT_EQ(tabs->curClickBtn(), ButtonType::Home);
    EXPECT_FALSE(quit->panelShown());
    StepSeconds(1.0f);  // the panels' slide
    engine::ScriptedInput::Back();
    Step(3);
    EXPECT_TRUE(quit->panelShown());
}

}  // namespace
