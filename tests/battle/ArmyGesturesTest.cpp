// The player's army on the shipped battle scene and screen: drags between grid, camp and recycle area,
// the camp's own operations, buying, and a whole scripted play-through by touches.
#include "support/BattleSceneTest.h"
#include "battle/AllyController.h"
#include "battle/BattleController.h"
#include "battle/CampController.h"
#include "battle/CampSoldierCellController.h"
#include "battle/FigureBounds.h"
#include "battle/MainBattleController.h"
#include "units/SoldierController.h"
#include "data/GlobalConstant.h"
#include "platform/physics/Physics.h"
#include "platform/Layers.h"
#include "foundation/MsgType.h"
#include "menus/ObtainNewArmyController.h"
#include "platform/EventBus.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SaveFile.h"
#include "platform/sdk/Device.h"
#include "platform/Time.h"
#include "platform/anim/Animation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/input/Hotkeys.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <map>
#include <optional>

using engine::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using tolvane::MsgType;

namespace {

class ArmyGesturesTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TouchScreen();
        engine::Random::Seed(7);
    }
    static const KnightArmyDefine& Unit(int64_t id) { return *DataManager::Instance().csvData.GetKnightArmyByID(id); }

    /// Stage 1 with these squads (cell, unit) on the nine starting cells and these units in the camp.
    void SetPlayer(std::vector<std::pair<int, int64_t>> squads, std::vector<int64_t> camp = {}) {
        // Cells left out here, such as 0, stay locked after DefaultValue, which the locked cell
        // case depends on.
        for (int i : {1, 2, 3, 6, 7, 8, 11, 12, 13}) Player().UnlockArmyCell(i);
        for (auto [cell, id] : squads) Player().AddArmy(cell, id, Unit(id).ArmyNum);
        for (int64_t id : camp) Player().AddCampSoldier(id, Unit(id).SoldierKind, Unit(id).QualityLv);
        // Saved before the scene is loaded, so file and memory start out equal.
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    }
    void Load() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
        Step();
        battle = GameObject::Find("Battle")->GetComponent<BattleController>();
        // The controller may need a few frames after the load before it is ready, so up to five
        // more are given; the assertion then stops a test that would work on a half-built grid.
        for (int i = 0; i < 5 && !battle->isReady(); ++i) Step();
        ASSERT_TRUE(battle->isReady());
        screen = GameObject::Find("BattleScreen")->GetComponent<MainBattleController>();
        // Child searches below the battle screen, so the screen pointer has to be set first.
        camp = Child("CampPanel")->GetComponent<CampController>();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(camp, nullptr);
        StepSeconds(0.6f);  // past the double-click time: a press so soon after a scene change is the old scene's
    }
    /// An object of the battle screen by its path, shown or hidden.
    GameObject* Child(const char* path) const {
        engine::Transform* t = screen->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject() : nullptr;
    }
    void OpenCamp() {
        screen->OnClickCampBtn();
        StepSeconds(3.0f);  // the panel's rise, then the camera settles over the grid
        ASSERT_GT(battle->campHeight(), 0);
    }

    // Screen points of what a finger aims at.
    static Vector3 OnScreen(const Vector3& world) { return engine::Camera::main()->WorldToScreenPoint(world); }
    Vector3 Cell(int i) const { return OnScreen(battle->GridIndexToPosition(i)); }
    /// The middle of the first figure of the squad on cell i, as drawn.
    Vector3 Squad(int i) const {
        const auto models = battle->AllyCell(i)->models();
        const auto r = models.empty() || !models[0] ? std::nullopt : FigureBounds::ScreenRect(*models[0], *engine::Camera::main());
        EXPECT_TRUE(r.has_value()) << "no figure drawn on cell " << i;
        return r ? Vector3((r->minX + r->maxX) * 0.5f, (r->minY + r->maxY) * 0.5f, 0) : Cell(i);
    }
    Vector3 Recycle() const { return OnScreen(battle->RecycleArea()->transform().position()); }
    Vector3 CampCell(int entry) const {
        engine::ui::UpdateLayout();  // headless nothing draws, and the layout runs when asked
        CampSoldierCellController* c = camp->CellOfEntry(entry);
        EXPECT_NE(c, nullptr) << "no camp cell for entry " << entry;
        if (!c) return Vector3(0);
        Vector3 w[4];
        c->GetComponent<engine::RectTransform>()->GetWorldCorners(w);
        return (w[0] + w[2]) * 0.5f;
    }
    /// A point on the open panel away from every cell.
    Vector3 PanelFloor() const { return Vector3(12, battle->campHeight() * 0.5f, 0); }

    /// A whole drag by scripted touches: down, a few moves, up.
    void Drag(Vector3 from, Vector3 to, int frames = 8) {
        // These calls only queue the touches, which play while Step runs the frames. Eight moves
        // and the two waits make 10 frames; 13 are stepped, so a few are left for the drop to be
        // handled.
        engine::ScriptedInput::Press(Vector2(from));
        engine::ScriptedInput::Wait(1);
        engine::ScriptedInput::Drag(Vector2(to), frames);
        engine::ScriptedInput::Wait(1);
        engine::ScriptedInput::Release();
        Step(frames + 5);
    }

    /// What the grid shows: cell → unit.
    std::map<int, int64_t> Grid() const {
        std::map<int, int64_t> out;
        for (int i = 0; i < 25; ++i)
            if (AllyController* c = battle->AllyCell(i); c && c->soldierID > 0) out[i] = c->soldierID;
        return out;
    }
    static std::map<int, int64_t> SavedGrid() {
        std::map<int, int64_t> out;
        for (int i = 0; i < 25; ++i)
            if (int64_t id = Player().armyCells[static_cast<size_t>(i)].armyID; id > 0) out[i] = id;
        return out;
    }
    static std::multiset<int64_t> SavedCamp() {
        std::multiset<int64_t> out;
        for (const auto& c : Player().campCells)
            if (c.armyID > 0) out.insert(c.armyID);
        return out;
    }
    /// The camp as the panel shows it (every shown cell names its own entry).
    std::multiset<int64_t> ShownCamp() const {
        std::multiset<int64_t> out;
        for (const auto& r : camp->cells())
            if (CampSoldierCellController* c = r.Get(); c && c->gameObject()->activeSelf()) {
                EXPECT_EQ(Player().campCells[static_cast<size_t>(c->GridIndex)].armyID, c->KnightID()) << "entry " << c->GridIndex;
                out.insert(c->KnightID());
            }
        return out;
    }

    // Set by Load and owned by the loaded scene; a later Load replaces all three.
    BattleController* battle = nullptr;
    MainBattleController* screen = nullptr;
    CampController* camp = nullptr;
};

// Each gesture branch: where the finger starts, where it lets go, and what grid, camp and gold are
// afterwards, shown and saved.
TEST_F(ArmyGesturesTest, EveryDropLandsWhereItShould) {
    enum class From { Cell, CampEntry };
    enum class To { Cell, Recycle, CampEntry, PanelFloor, OffGrid };
    struct Case {
        const char* what;
        std::vector<std::pair<int, int64_t>> grid;
        std::vector<int64_t> campUnits;
        bool campOpen;
        From from;
        int fromIndex;  // cell, or the camp entry holding that unit
        To to;
        int toIndex;
        std::map<int, int64_t> grid2;
        std::multiset<int64_t> camp2;
        int64_t goldDelta;
    } cases[] = {
        {"move to an empty cell", {{1, 1}}, {}, false, From::Cell, 1, To::Cell, 7, {{7, 1}}, {}, 0},
        {"swap two units", {{1, 1}, {2, 9}}, {}, false, From::Cell, 1, To::Cell, 2, {{1, 9}, {2, 1}}, {}, 0},
        {"merge two equal units", {{1, 1}, {2, 1}}, {}, false, From::Cell, 1, To::Cell, 2, {{2, 2}}, {}, 0},
        {"last level swaps instead of merging", {{1, 8}, {2, 8}, {3, 1}}, {}, false, From::Cell, 1, To::Cell, 2, {{1, 8}, {2, 8}, {3, 1}}, {}, 0},
        {"own cell changes nothing", {{1, 1}}, {}, false, From::Cell, 1, To::Cell, 1, {{1, 1}}, {}, 0},
        {"locked cell puts it back", {{1, 1}}, {}, false, From::Cell, 1, To::Cell, 0, {{1, 1}}, {}, 0},
        {"outside the grid puts it back", {{1, 1}}, {}, false, From::Cell, 1, To::OffGrid, 0, {{1, 1}}, {}, 0},
        {"sell on the recycle area", {{1, 2}, {3, 1}}, {}, false, From::Cell, 1, To::Recycle, 0, {{3, 1}}, {}, Unit(2).RecycleMoney},
        {"store in the camp", {{1, 1}, {2, 1}}, {}, true, From::Cell, 1, To::PanelFloor, 0, {{2, 1}}, {1}, 0},
        {"full camp keeps it on the field", {{1, 1}}, std::vector<int64_t>(20, 9), true, From::Cell, 1, To::PanelFloor, 0, {{1, 1}},
         std::multiset<int64_t>({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}), 0},
        {"field unit swaps with a camp unit", {{1, 1}}, {9}, true, From::Cell, 1, To::CampEntry, 9, {{1, 9}}, {1}, 0},
        {"field unit merges onto an equal camp unit", {{1, 1}, {2, 17}}, {1}, true, From::Cell, 1, To::CampEntry, 1, {{2, 17}}, {2}, 0},
        {"camp unit onto an empty cell", {{1, 1}}, {9}, true, From::CampEntry, 9, To::Cell, 7, {{1, 1}, {7, 9}}, {}, 0},
        {"camp unit onto an occupied cell swaps", {{1, 1}}, {9}, true, From::CampEntry, 9, To::Cell, 1, {{1, 9}}, {1}, 0},
        {"camp unit onto an equal unit merges", {{1, 1}}, {1}, true, From::CampEntry, 1, To::Cell, 1, {{1, 2}}, {}, 0},
        {"camp unit dropped off the grid goes back", {{1, 1}}, {9}, true, From::CampEntry, 9, To::OffGrid, 0, {{1, 1}}, {9}, 0},
        {"camp unit sold", {{1, 1}}, {9}, true, From::CampEntry, 9, To::Recycle, 0, {{1, 1}}, {}, Unit(9).RecycleMoney},
        {"camp merge by drag", {{1, 1}}, {9, 9, 17}, true, From::CampEntry, 9, To::CampEntry, 9, {{1, 1}}, {10, 17}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player().DefaultValue();
        SetPlayer(c.grid, c.campUnits);
        Load();
        if (c.campOpen) OpenCamp();
        const int64_t gold = Player().gold;
        const std::string before = Reloaded().ToJson().dump();
        auto entryOf = [&](int64_t id, bool second) {
            int seen = 0;
            for (int i = 0; i < static_cast<int>(Player().campCells.size()); ++i)
                if (Player().campCells[static_cast<size_t>(i)].armyID == id && seen++ == (second ? 1 : 0)) return i;
            return -1;
        };
        const Vector3 from = c.from == From::Cell ? Cell(c.fromIndex) : CampCell(entryOf(c.fromIndex, false));
        Vector3 to;
        switch (c.to) {
            case To::Cell: to = Cell(c.toIndex); break;
            case To::Recycle: to = Recycle(); break;
            case To::CampEntry: to = CampCell(entryOf(c.toIndex, c.from == From::CampEntry)); break;
            case To::PanelFloor: to = PanelFloor(); break;
            case To::OffGrid: to = OnScreen(battle->GridIndexToPosition(2) + Vector3(-14, 0, -14)); break;
        }
        Drag(from, to);
        EXPECT_EQ(Grid(), c.grid2);
        EXPECT_EQ(SavedGrid(), c.grid2);
        EXPECT_EQ(SavedCamp(), c.camp2);
        if (c.campOpen) {
            EXPECT_EQ(ShownCamp(), c.camp2);
        }
        EXPECT_EQ(Player().gold - gold, c.goldDelta);
        EXPECT_EQ(battle->dragAlly(), nullptr);
        EXPECT_EQ(battle->dragUIArmy(), nullptr);
        EXPECT_FALSE(battle->RecycleArea()->activeSelf());
        EXPECT_EQ(battle->mergeEffectCount(), 0);
        const PlayerConfig saved = Reloaded();
        EXPECT_EQ(SavedGrid(), c.grid2) << "as read back from the file";
        EXPECT_EQ(SavedCamp(), c.camp2) << "as read back from the file";
        if (c.grid == std::vector<std::pair<int, int64_t>>(c.grid2.begin(), c.grid2.end()) && c.camp2 == std::multiset<int64_t>(c.campUnits.begin(), c.campUnits.end()) &&
            c.goldDelta == 0 && std::string(c.what) != "last level swaps instead of merging") {
            EXPECT_EQ(saved.ToJson().dump(), before) << "nothing changed";
        }
    }
}

// The camp's buttons: sort switches between by kind and by star, merge-all merges every pair, and
// each reaches the save at once (a restart reads the order and units the panel shows).
// A tall squad's heads are drawn over the cell beyond it: a finger there means the squad it sees, to
// pick it up, to tap it and to drop another squad onto it.
TEST_F(ArmyGesturesTest, AFingerOnAFiguresHeadMeansThatSquadNotTheCellBehind) {
    enum class Gesture { DragToEmptyCell, Tap, DropOntoIt };
    struct Case {
        const char* what;
        bool campOpen;
        Gesture gesture;
        std::map<int, int64_t> grid2;
    } cases[] = {
        // Level-7 archers (eight tall figures) on cell 12, level-1 archers on cell 7 beyond them, and
        // another level-7 squad on cell 13.
        {"picked up by the head", false, Gesture::DragToEmptyCell, {{7, 9}, {11, 15}, {13, 15}}},
        {"picked up by the head, camp open", true, Gesture::DragToEmptyCell, {{7, 9}, {11, 15}, {13, 15}}},
        {"a tap on the head changes nothing", false, Gesture::Tap, {{7, 9}, {12, 15}, {13, 15}}},
        {"a tap on the head changes nothing, camp open", true, Gesture::Tap, {{7, 9}, {12, 15}, {13, 15}}},
        {"dropped onto the head merges", false, Gesture::DropOntoIt, {{7, 9}, {12, 16}}},
        {"dropped onto the head merges, camp open", true, Gesture::DropOntoIt, {{7, 9}, {12, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player().DefaultValue();
        SetPlayer({{7, 9}, {12, 15}, {13, 15}});
        Load();
        if (c.campOpen) OpenCamp();
        // A point on the top part of one of cell 12's figures whose ground belongs to another cell.
        engine::Camera* cam = engine::Camera::main();
        std::optional<Vector3> head;
        for (GameObject* m : battle->AllyCell(12)->models()) {
            const auto parts = FigureBounds::PartRects(*m, *cam);
            if (parts.empty()) continue;
            const auto top = std::max_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.maxY < b.maxY; });
            const Vector3 p((top->minX + top->maxX) * 0.5f, top->maxY - 2.0f, 0);
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(cam->ScreenPointToRay(p), hit, 1000.0f, engine::Layers::GetMask({GlobalConstant::LayerName_Ground})) &&
                battle->PosInGrid(hit.point) && battle->PositionToGridIndex(hit.point) == 7) {
                head = p;
                break;
            }
        }
        ASSERT_TRUE(head.has_value()) << "no head of cell 12 is drawn over cell 7";
        switch (c.gesture) {
            case Gesture::DragToEmptyCell: Drag(*head, Cell(11)); break;
            case Gesture::Tap:
                engine::ScriptedInput::Tap(Vector2(*head));
                Step(5);
                break;
            case Gesture::DropOntoIt: Drag(Squad(13), *head); break;
        }
        EXPECT_EQ(Grid(), c.grid2);
        EXPECT_EQ(SavedGrid(), c.grid2);
    }

    // Between two figures of a squad, where the ground is no cell of the grid (beyond its far edge),
    // the finger still takes that squad.
    Player().DefaultValue();
    SetPlayer({{2, 15}});
    Load();
    engine::Camera* cam = engine::Camera::main();
    std::vector<FigureBounds::Part> parts;
    for (GameObject* m : battle->AllyCell(2)->models()) FigureBounds::AddParts(*m, *cam, 2, parts);
    FigureBounds::Rect span = parts.at(0).rect;
    for (const auto& part : parts) span = span.United(part.rect);
    std::optional<Vector3> gap;
    for (float y = span.maxY - 2; y > span.minY && !gap; y -= 2)
        for (float x = span.minX + 2; x < span.maxX && !gap; x += 2) {
            engine::RaycastHit hit;
            const bool onGrid = engine::Physics::Raycast(cam->ScreenPointToRay(Vector2(x, y)), hit, 1000.0f, engine::Layers::GetMask({GlobalConstant::LayerName_Ground})) &&
                                battle->PosInGrid(hit.point);
            if (!onGrid && FigureBounds::OwnerUnder(parts, Vector2(x, y)) < 0) gap = Vector3(x, y, 0);
        }
    ASSERT_TRUE(gap.has_value()) << "no gap between the figures beyond the grid";
    Drag(*gap, Cell(12));
    EXPECT_EQ(Grid(), (std::map<int, int64_t>{{12, 15}}));
}

TEST_F(ArmyGesturesTest, CampSortSwitchesTheOrderAndSortAndMergeAllAreSavedAtOnce) {
    SetPlayer({{1, 1}}, {1, 10, 9, 9});  // kinds 1, 2, 2, 2; stars 1, 2, 1, 1
    Load();
    OpenCamp();
    auto tap = [&](const char* path) {
        engine::RectTransform* rt = Child(path)->GetComponent<engine::RectTransform>();
        engine::ui::UpdateLayout();
        Vector3 w[4];
        rt->GetWorldCorners(w);
        engine::ScriptedInput::Tap(Vector2((w[0] + w[2]) * 0.5f));
        StepSeconds(0.5f);
    };
    auto order = [] {
        std::vector<int64_t> out;
        for (const auto& c : Player().campCells)
            if (c.armyID > 0) out.push_back(c.armyID);
        return out;
    };
    using Ids = std::vector<int64_t>;
    const struct {
        const char* button;
        int sortType;
        Ids camp;
    } steps[] = {
        {"CampPanel/Header/SortBtn", 1, {10, 1, 9, 9}},    // by star, highest first
        {"CampPanel/Header/SortBtn", 0, {1, 10, 9, 9}},    // back to by kind
        {"CampPanel/Header/SortBtn", 1, {10, 1, 9, 9}},
        {"CampPanel/Header/CombineBtn", 0, {1, 11}},       // the two 9s make a 10, and the two 10s an 11
    };
    ASSERT_EQ(order(), (Ids{1, 10, 9, 9}));
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.button) + " to " + std::to_string(step.camp.size()) + " units");
        tap(step.button);
        EXPECT_EQ(Player().campSortType, step.sortType);
        EXPECT_EQ(order(), step.camp);
        EXPECT_EQ(ShownCamp(), std::multiset<int64_t>(step.camp.begin(), step.camp.end()));
        Reloaded();
        EXPECT_EQ(Player().campSortType, step.sortType) << "as read back from the file";
        EXPECT_EQ(order(), step.camp) << "as read back from the file";
    }
}

// The back key closes the camp first, as its red button does; only the next press pauses the battle.
TEST_F(ArmyGesturesTest, TheBackKeyClosesTheOpenCampBeforeItPauses) {
    SetPlayer({{1, 1}}, {1});
    Load();
    OpenCamp();
    GameObject* pause = GameObject::Find("GamePause")->transform().Find("Panel")->gameObject();
    engine::ScriptedInput::Back();
    StepSeconds(1.0f);
    EXPECT_FALSE(camp->isOpen());
    EXPECT_FALSE(camp->gameObject()->activeSelf()) << "slid down and hidden";
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    engine::ScriptedInput::Back();
    Step(3);
    EXPECT_TRUE(pause->activeSelf()) << "the camp's handler is gone once it closed";
    engine::ScriptedInput::Back();
    Step(3);
    OpenCamp();
    EXPECT_TRUE(camp->isOpen()) << "and comes back when it opens again";
    engine::ScriptedInput::Back();
    StepSeconds(1.0f);
    EXPECT_FALSE(camp->isOpen());
}

TEST_F(ArmyGesturesTest, DuringTheFightAFingerPansTheCamera) {
    SetPlayer({{1, 1}});
    Load();
    battle->Fight();
    engine::Camera* cam = engine::Camera::main();
    const Vector3 before = cam->transform().position();
    Vector3 told(0);
    engine::EventSubscriptions sub;
    // The wanted camera position comes with this message, so the test reads it there and does not
    // wait for the camera to move.
    sub.Listen(MsgType::REPEAT_CALCULATE_POS, [&](Vector3 p) { told = p; });
    // A finger movement of 100 along x asks for 5 units less in z, that is 0.05 units for each
    // step of the finger, and leaves x and y alone.
    battle->OnDeltaDraging(Vector3(100, 0, 0));
    const Vector3 d = told - before;
    EXPECT_NEAR(d.x, 0, 1e-4);
    EXPECT_NEAR(d.y, 0, 1e-4);
    EXPECT_NEAR(d.z, -5, 1e-4);
    battle->OnDragStart(Cell(1));
    EXPECT_EQ(battle->dragAlly(), nullptr) << "no unit is picked up during the fight";
}

TEST_F(ArmyGesturesTest, PurchaseDrawsByRateAndChargesOnceThePlayerTakesTheCard) {
    // Level 81 pays the random stage's price while drawing from stage 80's lists.
    auto& tables = DataManager::Instance().csvData;
    EXPECT_EQ(MainBattleController::TakeOutCost(81), tables.RandomStage.front()->TakeOutCardCost);
    EXPECT_EQ(MainBattleController::TakeOutCost(80), tables.GetBattleStageByID(80)->TakeOutCardCost);
    const auto& drops80 = tables.GetBattleStageByID(80)->DropKnightIDs;
    for (int i = 0; i < 50; ++i) {
        const int64_t id = MainBattleController::TakeOutSoldierID(81);
        EXPECT_NE(std::find(drops80.begin(), drops80.end(), id), drops80.end()) << id;
    }

    SetPlayer({{1, 1}});
    Load();
    const int price = screen->takeOutCost();
    ASSERT_GT(price, 0);
    Player().gold = price;  // exactly the price
    auto* card = Child("ObtainNewArmy")->GetComponent<ObtainNewArmyController>();
    screen->OnClickBuyBtn();
    EXPECT_TRUE(card->gameObject()->activeSelf());
    EXPECT_EQ(Player().gold, price) << "nothing is charged before the card is taken";
    const int cell = card->cellIndex();
    ASSERT_GE(cell, 0);
    // The drawn cell is taken meanwhile: the unit goes to another free cell, charged once.
    Player().AddArmy(cell, 9, Unit(9).ArmyNum);
    battle->PlaceSoldier(cell, Unit(9));
    card->OnClickGetBtn();
    EXPECT_EQ(Player().gold, 0);
    EXPECT_EQ(Player().armyCells[static_cast<size_t>(cell)].armyID, 9);
    EXPECT_EQ(Grid().size(), 3u);
    EXPECT_EQ(SavedGrid(), Grid());
    EXPECT_FALSE(Child("Bottom/BuyBtn/Red")->activeSelf());
    EXPECT_TRUE(Child("Bottom/BuyBtn/NoGold")->activeSelf()) << "the price's coin struck through, not only red";
    // No gold: refused, nothing changes.
    screen->OnClickBuyBtn();
    EXPECT_FALSE(card->gameObject()->activeSelf());
    EXPECT_EQ(Grid().size(), 3u);
    // Every cell full, camp has room: the unit goes to the camp.
    Player().gold = 10 * price;
    for (int i : {2, 3, 6, 7, 8, 11, 12, 13})
        if (battle->AllyCell(i)->IsEmpty()) battle->TryBuySoldier(17, i);
    screen->RefreshGold();
    EXPECT_FALSE(Child("Bottom/BuyBtn/NoGold")->activeSelf());
    screen->OnClickBuyBtn();
    EXPECT_EQ(card->cellIndex(), -1);
    card->OnClickGetBtn();
    EXPECT_EQ(SavedCamp(), std::multiset<int64_t>({1}));
    EXPECT_EQ(Player().gold, 9 * price);
}

// A purchase places the unit and pays for it in one write: the file never holds the one without the other.
TEST_F(ArmyGesturesTest, APurchaseIsOneWriteOfTheUnitAndItsPrice) {
    SetPlayer({{1, 1}});
    Load();
    const int price = screen->takeOutCost();
    Player().gold = 2 * price;
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    engine::sdk::Device::AdvertisingId();  // the install's id, kept in the preferences on first use
    int writes = 0;
    engine::SaveFile::SetFaultHookForTests([&writes](engine::SaveFile::Step s) {
        writes += s == engine::SaveFile::Step::OpenTemp ? 1 : 0;
        return 0;
    });
    const bool bought = screen->CompletePurchase(17, 2);
    engine::SaveFile::SetFaultHookForTests({});
    ASSERT_TRUE(bought);
    EXPECT_EQ(writes, 1);
    SaveManager::Instance().Close();
    SaveManager::Instance().Init();
    EXPECT_EQ(Player().gold, price);
    EXPECT_EQ(Player().armyCells[2].armyID, 17);
}

// Once the army marches out, nothing joins the field: Space cannot press the battle button through
// the card's dim, a battle begun anyway takes the card away unbought, and neither a late card nor a
// purchase places a unit. A unit that joins a fight under way fights.
TEST_F(ArmyGesturesTest, OnceTheBattleBeginsNoCardOrPurchaseReachesTheField) {
    SetPlayer({{1, 1}});
    Load();
    Player().gold = 10 * screen->takeOutCost();
    const int gold = Player().gold;
    auto* card = Child("ObtainNewArmy")->GetComponent<ObtainNewArmyController>();
    Child("Bottom/BattleBtn")->SetActive(true);
    // The back key puts the card down unbought, and opens no pause over it.
    screen->OnClickBuyBtn();
    ASSERT_TRUE(card->gameObject()->activeSelf());
    engine::Input::FeedKeyDown(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(card->gameObject()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "no pause";
    EXPECT_EQ(Player().gold, gold);
    screen->OnClickBuyBtn();
    ASSERT_TRUE(card->gameObject()->activeSelf());
    EXPECT_FALSE(engine::Hotkeys::PressMainButton()) << "the card's dim covers the battle button";
    EXPECT_FALSE(battle->battleBegun());

    screen->BeginBattle();  // as the auto-battle does, card or not
    Step();
    ASSERT_TRUE(battle->battleBegun());
    EXPECT_FALSE(card->gameObject()->activeSelf()) << "the card goes, unbought";
    card->OnClickGetBtn();
    EXPECT_FALSE(screen->CompletePurchase(17, 2));
    screen->OnClickBuyBtn();
    EXPECT_FALSE(card->gameObject()->activeSelf());
    EXPECT_FALSE(battle->TryBuySoldier(17, 2));
    EXPECT_EQ(Grid(), (std::map<int, int64_t>{{1, 1}}));
    EXPECT_EQ(SavedGrid(), Grid());
    EXPECT_EQ(Player().gold, gold) << "nothing is charged";

    battle->Fight();
    const size_t before = battle->GetKnightArmy().size();
    ASSERT_TRUE(battle->PlaceSoldier(2, Unit(17)));
    ASSERT_GT(battle->GetKnightArmy().size(), before);
    for (SoldierController* u : battle->GetKnightArmy()) EXPECT_TRUE(u->IsUpdate) << "every listed knight fights";
}

// 2,000 random gestures and purchases: the army changes only by buying (one more unit of level 1),
// merging (one fewer, same strength) and selling (one fewer, its gold paid); the save is what is shown.
// A battle refused for want of soldiers gives the screen back as it was before the press.
TEST_F(ArmyGesturesTest, ARefusedBattleBringsBackTheGoldAndTheBackButton) {
    SetPlayer({});
    Load();
    Child("Bottom/BattleBtn")->SetActive(true);
    screen->BeginBattle();
    Step();
    EXPECT_TRUE(log.Contains("no soldier for battle") || engine::GameObject::Find("TipsCanvas(Clone)"));
    for (const char* shown : {"Bottom/BattleBtn", "Bottom/BuyBtn", "Bottom/CampBtn", "TopBar/BackBtn", "TopBar/GoldGroup"})
        EXPECT_TRUE(Child(shown)->activeSelf()) << shown;
    for (const char* hidden : {"TopBar/PauseBtn", "TopBar/KillGoldGroup", "TopBar/LevelGroup"}) EXPECT_FALSE(Child(hidden)->activeSelf()) << hidden;
}

// The card and the banner play their authored clips; the card's effect shines behind the card.
TEST_F(ArmyGesturesTest, CardAndBannerPlayTheirClipsAndTheCardsEffectIsBehindIt) {
    SetPlayer({{1, 1}});
    Load();
    Player().gold = 10 * screen->takeOutCost();
    GameObject* panel = Child("ObtainNewArmy");
    auto* anim = panel->GetComponent<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    const float length = anim->GetClipLength("GetCardPanelAni");
    // Too short a clip would be over before the states in its middle can be seen.
    ASSERT_GT(length, 0.1f);
    screen->OnClickBuyBtn();
    EXPECT_TRUE(anim->IsPlaying("GetCardPanelAni"));
    Step();
    EXPECT_LT(Child("ObtainNewArmy/Card")->transform().localScale().x, 0.8f) << "the card pops in";
    EXPECT_EQ(Child("ObtainNewArmy/FxPoint")->transform().childCount(), 0) << "the effect waits for the clip";
    // A little longer than the clip, because the effect is made only once the clip has ended.
    StepSeconds(length + 0.05f);
    EXPECT_NEAR(Child("ObtainNewArmy/Card")->transform().localScale().x, 1.0f, 1e-3f);
    engine::Transform* fx = Child("ObtainNewArmy/FxPoint")->transform().childCount() ? Child("ObtainNewArmy/FxPoint")->transform().GetChild(0) : nullptr;
    ASSERT_NE(fx, nullptr) << "the effect shows once the card is in";
    EXPECT_LT(Child("ObtainNewArmy/FxPoint")->transform().GetSiblingIndex(), Child("ObtainNewArmy/Card")->transform().GetSiblingIndex())
        << "drawn before the card, so behind it";
    auto* fxAnim = fx->gameObject()->GetComponent<engine::Animation>();
    ASSERT_NE(fxAnim, nullptr);
    EXPECT_TRUE(fxAnim->IsPlaying("FX_ui_Flop"));
    EXPECT_GE(fx->gameObject()->GetComponentsInChildren<engine::Image>().size(), 3u) << "rays, glow and sparkles";
    // Goes through the button's own event, so its connection to the controller is tested too.
    Child("ObtainNewArmy/Card/Face/GetBtn")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(panel->activeSelf());
    // One frame for the effect object to be removed before the children are counted.
    Step();
    EXPECT_EQ(Child("ObtainNewArmy/FxPoint")->transform().childCount(), 0) << "the effect goes with the card";

    // The message alone starts the banner, so no real fight has to be begun for it.
    EventBus::Broadcast(MsgType::AFTER_VS_BEGIN_BATTLE, true);
    auto* banner = Child("BattleState")->GetComponent<engine::Animation>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->IsPlaying("BattleStateAni"));
    Step();
    EXPECT_LT(Child("BattleState")->transform().localScale().x, 0.9f);
    StepSeconds(banner->GetClipLength("BattleStateAni") + 0.05f);
    EXPECT_NEAR(Child("BattleState")->transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(Child("BattleState")->GetComponent<engine::CanvasGroup>()->alpha, 1.0f, 1e-3f);
}

// Judges each gesture by rules, not by a listed result. The number of units and their strength are
// taken before and after: the same number means a move, a swap or nothing, one fewer with the same
// gold a merge, and one fewer with other gold a sale.
TEST_F(ArmyGesturesTest, RandomGesturesNeverLoseOrCopyAUnit) {
    SetPlayer({{1, 1}, {2, 1}, {3, 9}, {7, 17}}, {1, 9, 25});
    Load();
    auto* card = Child("ObtainNewArmy")->GetComponent<ObtainNewArmyController>();
    engine::Random::Seed(2026);
    // A unit of level L counts as 2^(L-1): 1, 2, 4 and so on. Two of level 2 are worth 2 + 2 = 4,
    // exactly one of level 3, so a merge leaves the sum alone while a lost or copied unit changes
    // it.
    auto strength = [&] {
        int64_t s = 0, n = 0;
        for (auto [i, id] : Grid()) s += 1 << (Unit(id).QualityLv - 1), ++n;
        for (int64_t id : SavedCamp()) s += 1 << (Unit(id).QualityLv - 1), ++n;
        return std::pair{n, s};
    };
    auto point = [&] {
        // The upper bound is left out, so the roll is 0 to 4 and the default case is the 4: any
        // point on the screen. With no camp cell to aim at, case 2 uses the panel floor.
        switch (engine::Random::Range(0, 5)) {
            case 0: return Cell(engine::Random::Range(0, 25));
            case 1: return Recycle();
            case 2:
                if (!camp->cells().empty()) {
                    auto* c = camp->cells()[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(camp->cells().size())))].Get();
                    if (c) return CampCell(c->GridIndex);
                }
                return PanelFloor();
            case 3: return PanelFloor();
            default: return Vector3(engine::Random::Range(0.0f, 540.0f), engine::Random::Range(0.0f, 960.0f), 0);
        }
    };
    int buys = 0, merges = 0, sells = 0;
    for (int g = 0; g < 2000; ++g) {
        const auto [n0, s0] = strength();
        const int64_t gold0 = Player().gold;
        // Of 20 rolls, one buys, one opens or closes the camp and the other 18 drag.
        const int roll = engine::Random::Range(0, 20);
        if (roll == 0) {
            // Topped up so that purchases do not die out as gold is spent. gold1 is read
            // afterwards, since the price has to be checked against the raised amount.
            Player().gold = std::max<int64_t>(Player().gold, 1000);
            const int64_t gold1 = Player().gold;
            screen->OnClickBuyBtn();
            if (card->gameObject()->activeSelf()) card->OnClickGetBtn();
            Step();
            const auto [n1, s1] = strength();
            // A bought unit is of level 1 and adds 1 to the strength. If the purchase was refused,
            // neither the count nor the gold may have moved.
            if (n1 == n0 + 1) {
                EXPECT_EQ(s1, s0 + 1);
                EXPECT_EQ(Player().gold, gold1 - screen->takeOutCost());
                ++buys;
            } else {
                EXPECT_EQ(n1, n0);
                EXPECT_EQ(Player().gold, gold1);
            }
            continue;
        }
        if (roll == 1) {
            if (camp->isOpen()) {
                camp->OnClickCloseBtn();
            } else {
                screen->OnClickCampBtn();
            }
            // Shorter than the 3 seconds OpenCamp waits, so the next gestures can arrive while the
            // camera is still settling.
            StepSeconds(0.5f);
            continue;
        }
        const Vector3 a = point(), b = point();
        // The handlers are called directly instead of through queued touches, with a frame after
        // the start, after each move and after the end.
        battle->OnDragStart(a);
        Step();
        const int moves = engine::Random::Range(1, 4);
        for (int m = 0; m < moves; ++m) {
            // The last move goes to b and the ones before it wander: with three moves, two random
            // points and then b.
            battle->OnDraging(m + 1 == moves ? b : point());
            Step();
        }
        battle->OnDraging(b);
        battle->OnDragEnd(b);
        Step();
        const auto [n1, s1] = strength();
        if (n1 == n0) {
            EXPECT_EQ(s1, s0) << "gesture " << g;
            EXPECT_EQ(Player().gold, gold0) << "gesture " << g;
        } else {
            ASSERT_EQ(n1, n0 - 1) << "gesture " << g;
            if (Player().gold == gold0) {
                EXPECT_EQ(s1, s0) << "a merge keeps the strength, gesture " << g;
                ++merges;
            } else {
                // The sold unit's gold: find a unit of the lost strength that pays it.
                const int64_t lost = s0 - s1, paid = Player().gold - gold0;
                // One unit is gone, so the strength lost gives its level: a loss of 4 is level 3.
                // Some unit of that level must pay exactly the gold received.
                bool found = false;
                for (const auto& u : DataManager::Instance().csvData.KnightArmy)
                    found |= (1 << (u->QualityLv - 1)) == lost && u->RecycleMoney == paid;
                EXPECT_TRUE(found) << "gesture " << g << " lost " << lost << " paid " << paid;
                ++sells;
            }
        }
        // An assertion, since every later round builds on this state and would only repeat the
        // first failure.
        ASSERT_EQ(SavedGrid(), Grid()) << "gesture " << g;
        if (camp->isOpen()) {
            ASSERT_EQ(ShownCamp(), SavedCamp()) << "gesture " << g;
        }
        ASSERT_EQ(battle->dragAlly(), nullptr);
        ASSERT_EQ(battle->dragUIArmy(), nullptr);
        // Rounds 0, 250, 500 and so on also reload the file, unless the round was a purchase or a
        // camp click, which leave the loop body earlier. The config is replaced under the running
        // scene, so the following gestures go on from what was read.
        if (g % 250 == 0) {
            const auto grid = SavedGrid();
            const auto campUnits = SavedCamp();
            Reloaded();
            ASSERT_EQ(SavedGrid(), grid) << "the file holds what is shown";
            ASSERT_EQ(SavedCamp(), campUnits);
        }
    }
    // The rules above would also hold if nothing happened. About 100 of the 2,000 rounds try to
    // buy, so these floors leave a wide margin.
    EXPECT_GT(buys, 20);
    EXPECT_GT(merges, 5);
    EXPECT_GT(sells, 5);
}

// A player's first stage by touches only: five purchases, two merges on the grid, two units stored
// in the camp and merged there, one sold, the battle won; the save holds exactly that.
TEST_F(ArmyGesturesTest, ScriptedPlayThroughOfTheFirstStage) {
    Player().AddArmy();  // the starting army: unit 1 on cells 1, 2, 3 and 7 of nine open cells
    Load();
    int32_t killGold = -1;
    engine::EventSubscriptions sub;
    sub.Listen(MsgType::BATTLE_WIN, [&](int32_t g) { killGold = g; });
    auto tap = [&](const char* path) {
        engine::RectTransform* rt = Child(path)->GetComponent<engine::RectTransform>();
        engine::ui::UpdateLayout();
        Vector3 w[4];
        rt->GetWorldCorners(w);
        engine::ScriptedInput::Tap(Vector2((w[0] + w[2]) * 0.5f));
        StepSeconds(0.5f);
    };
    const int64_t gold0 = Player().gold;
    const int price = screen->takeOutCost();
    for (int i = 0; i < 5; ++i) {
        tap("Bottom/BuyBtn");
        ASSERT_TRUE(Child("ObtainNewArmy")->activeSelf()) << "purchase " << i;
        tap("ObtainNewArmy/Card/Face/GetBtn");
    }
    EXPECT_EQ(Grid().size(), 9u);
    EXPECT_EQ(Player().gold, gold0 - 5 * price);

    Drag(Squad(1), Cell(2));
    Drag(Squad(3), Cell(6));
    EXPECT_EQ(Grid().at(2), 2);
    EXPECT_EQ(Grid().at(6), 2);

    tap("Bottom/CampBtn");
    StepSeconds(2.5f);
    ASSERT_TRUE(camp->isOpen());
    // With the camp open the camera looks lower: the heads of the squads nearer to it reach over the
    // middles of the cells beyond them, and a finger takes a squad by its figure.
    Drag(Squad(7), PanelFloor());
    Drag(Squad(8), PanelFloor());
    ASSERT_EQ(SavedCamp(), std::multiset<int64_t>({1, 1}));
    int first = -1, second = -1;
    for (int i = 0; i < static_cast<int>(Player().campCells.size()); ++i)
        if (Player().campCells[static_cast<size_t>(i)].armyID == 1) (first < 0 ? first : second) = i;
    Drag(CampCell(first), CampCell(second));
    EXPECT_EQ(SavedCamp(), std::multiset<int64_t>({2}));
    tap("CampPanel/Header/CloseBtn");
    StepSeconds(2.5f);

    Drag(Squad(11), Recycle());
    EXPECT_EQ(Player().gold, gold0 - 5 * price + Unit(1).RecycleMoney);

    tap("Bottom/BattleBtn");
    for (int i = 0; i < 60 * 90 && killGold < 0; ++i) Step();
    ASSERT_GT(killGold, 0);
    StepSeconds(0.5f);
    tap("GameEnd/Panel/NextBtn");  // the end panel: the gold flies and is paid
    for (int i = 0; i < 60 * 10 && engine::SceneManager::GetActiveScene().name != "MainCity"; ++i) Step();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "MainCity");
    ASSERT_GT(killGold, 0);

    const PlayerConfig saved = Reloaded();
    EXPECT_EQ(saved.curLevelID, 1);
    EXPECT_EQ(SavedGrid(), (std::map<int, int64_t>{{2, 2}, {6, 2}, {12, 1}, {13, 1}}));
    EXPECT_EQ(SavedCamp(), std::multiset<int64_t>({2}));
    EXPECT_EQ(saved.gold, gold0 - 5 * price + Unit(1).RecycleMoney + killGold);
}

}  // namespace
