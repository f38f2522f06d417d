// The game played with a pad alone, through SDL's virtual joystick: the focus ring walked with the
// D-pad, A pressing, B as the back key, the shoulders switching the town's tabs, Start pausing, and
// the grid's cursor lifting, carrying and dropping squads by the drag's rules.
#include "battle/AllyController.h"
#include "battle/ArmyGestures.h"
#include "battle/CampController.h"
#include "data/KnightArmyDefine.h"
#include "platform/World.h"
#include "battle/CampSoldierCellController.h"
#include "battle/BattleController.h"
#include "support/BattleSceneTest.h"
#include "battle/GridCursor.h"
#include "battle/KnightGrid.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "menus/MainMenuController.h"
#include "menus/MainMenuTabsContrl.h"
#include "menus/TabsBtnItem.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/sdk/LocalAdMediationSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>

using engine::FocusNavigator;
using engine::GameObject;
using engine::Vector2;
using tolvane::MsgType;

namespace {

class GamepadPlayTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TouchScreen();
        FocusNavigator::Reset();
        engine::Random::Seed(36);  // the shop's picks, whatever ran before in this process
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(engine::Gamepad::Open(true)) << SDL_GetError();
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        mPad = SDL_JoystickOpen(index);
        ASSERT_NE(mPad, nullptr);
        mPadId = SDL_JoystickInstanceID(mPad);
        Step(2);
        ASSERT_EQ(engine::Gamepad::count(), 1);
    }
    void TearDown() override {
        if (mPad) SDL_JoystickClose(mPad);
        SDL_JoystickDetachVirtual(mPadDevice());
        engine::Gamepad::Close();
        FocusNavigator::Reset();
        BattleSceneTest::TearDown();
    }
    int mPadDevice() const {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == mPadId) return i;
        return -1;
    }

    /// One press of a pad button: down for a frame, then up.
    void Pad(SDL_GameControllerButton b, int settle = 2) {
        SDL_JoystickSetVirtualButton(mPad, b, 1);
        Step();
        SDL_JoystickSetVirtualButton(mPad, b, 0);
        Step(settle);
    }
    static std::string FocusName() {
        if (FocusNavigator::focusedRegion()) return "grid";
        engine::Button* b = FocusNavigator::focused();
        return b ? b->gameObject()->name() : "";
    }
    static Vector2 CentreOf(GameObject* go) {
        engine::ui::UpdateLayout();
        engine::Vector3 c[4];
        go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return Vector2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
    }
    /// The D-pad towards a screen point until `reached` holds: the nearer axis first, the other
    /// when the ring would not move that way.
    template <class Reached>
    bool Steer(Vector2 target, Reached reached) {
        for (int i = 0; i < 24; ++i) {
            if (reached()) return true;
            const Vector2 d = target - FocusNavigator::focusRect().center();
            const bool horizontal = std::abs(d.x) > std::abs(d.y);
            const SDL_GameControllerButton h = d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT;
            const SDL_GameControllerButton v = d.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN;
            const engine::Rect before = FocusNavigator::focusRect();
            Pad(horizontal ? h : v);
            const engine::Rect after = FocusNavigator::focusRect();
            if (after.center() == before.center()) Pad(horizontal ? v : h);
        }
        return reached();
    }
    /// The ring onto the named button (the active object of that name).
    bool PadTo(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        if (!go) return false;
        return Steer(CentreOf(go), [&] { return FocusName() == name; });
    }
    /// The grid's cursor onto a cell.
    bool PadToCell(BattleController* b, int cell) {
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(b->GridIndexToPosition(cell));
        return Steer(Vector2(s.x, s.y), [&] { return FocusNavigator::focusedRegion() && b->gridCursor().cell() == cell; });
    }
    static BattleController* Field() {
        GameObject* go = GameObject::Find("Battle");
        return go ? go->GetComponent<BattleController>() : nullptr;
    }
    static std::string SceneName() { return engine::SceneManager::GetActiveScene().name; }
    /// A panel that pops in over the screen takes the ring: A on its largest button while it shows.
    void CollectPanels() {
        for (const char* name : {"UnlockGrid", "UnlockCard"})
            for (int i = 0; i < 3; ++i) {
                GameObject* go = GameObject::Find(name);
                engine::Transform* get = go ? go->transform().Find(std::string(name) == "UnlockGrid" ? "Box/Face/BtnGet" : "Bg/Box/Face/BtnGet") : nullptr;
                if (!get || !get->gameObject()->activeInHierarchy()) break;
                Pad(SDL_CONTROLLER_BUTTON_A, 30);
            }
    }

    /// The player record as set saved, stage 1's battle screen loaded and its panels collected: the field.
    BattleController* StageOne() {
        if (!SaveManager::Instance().SavePlayerCfg() || !engine::SceneManager::LoadScene(Tables().GetBattleStageByID(1)->SceneName)) return nullptr;
        StepSeconds(1.5f);
        CollectPanels();
        return Field();
    }

    /// Two equal squads that merge (none of the strong front squads): `from` onto `to`.
    static bool Pair(BattleController* field, int& from, int& to) {
        for (int a = 0; a < KnightGrid::kCellCount; ++a)
            for (int b = a + 1; b < KnightGrid::kCellCount; ++b) {
                AllyController* x = field->AllyCell(a);
                AllyController* y = field->AllyCell(b);
                if (x && y && !x->IsEmpty() && x->soldierID == y->soldierID && x->CanMerge && x->soldierID != 48) {
                    from = b, to = a;
                    return true;
                }
            }
        return false;
    }
    /// The squad on `cell` lifted, carried onto the recycle area and dropped there.
    void Sell(BattleController* field, int cell) {
        const int64_t gold = Player().gold;
        const int32_t price = field->AllyCell(cell)->RecycleGold;
        ASSERT_TRUE(PadToCell(field, cell));
        Pad(SDL_CONTROLLER_BUTTON_A);
        ASSERT_TRUE(field->gridCursor().carrying());
        const engine::Vector3 bin = engine::Camera::main()->WorldToScreenPoint(field->RecycleArea()->transform().position());
        ASSERT_TRUE(Steer(Vector2(bin.x, bin.y), [&] { return field->gridCursor().cell() == GridCursor::kRecycle; }));
        Pad(SDL_CONTROLLER_BUTTON_A, 10);
        EXPECT_TRUE(field->AllyCell(cell)->IsEmpty()) << "sold";
        EXPECT_EQ(Player().gold, gold + price);
        EXPECT_EQ(field->gridCursor().cell(), cell) << "the cursor is back where the squad stood";
    }

    SDL_Joystick* mPad = nullptr;
    SDL_JoystickID mPadId = -1;
};

// Three stages from the town with nothing but the pad: the fight button, two units bought and
// merged on the grid, Battle, the end panel's Next; in the town the shoulders switch tabs and back.
TEST_F(GamepadPlayTest, ThreeStagesPlayedWithThePadAlone) {
    Player().curLevelID = 0;
    Player().gold = 100000;
    for (int cell = 0; cell < 3; ++cell) Player().AddArmy(cell, 48, 25);  // three squads that win; free cells left
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    engine::EventSubscriptions sub;
    int32_t won = -1;
    sub.Listen(MsgType::BATTLE_WIN, [&](int32_t g) { won = g; });
    ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
    Step(3);
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        if (auto* m = GameObject::Find("MenuCanvas")->GetComponent<MainMenuController>()) m->autoPlayDelay = -1;
        auto& ads = dynamic_cast<engine::sdk::LocalAdMediationSdk&>(engine::sdk::AdMediationSdk::Instance());
        for (int i = 0; i < 60 * 30 && ads.IsShowing(); ++i) Step();
        StepSeconds(4);  // map rewards fly
        auto* tabs = GameObject::Find("MenuCanvas")->GetComponent<MainMenuTabsContrl>();
        if (stage == 2) {
            Pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 40);
            EXPECT_EQ(tabs->curClickBtn(), ButtonType::Troops);
            Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 40);
            EXPECT_EQ(tabs->curClickBtn(), ButtonType::Home);
        }
        if (!FocusNavigator::active()) Pad(SDL_CONTROLLER_BUTTON_A);  // the first press shows the ring
        ASSERT_TRUE(FocusNavigator::active());
        ASSERT_TRUE(PadTo("BtnFight")) << FocusName();
        Pad(SDL_CONTROLLER_BUTTON_A, 3);
        ASSERT_NE(SceneName(), GlobalConstant::Scene_main_city);
        StepSeconds(1.5f);
        CollectPanels();
        BattleController* field = Field();
        ASSERT_NE(field, nullptr);

        // Last stage's merged squad is sold on the recycle area, carried there by the cursor.
        for (int c = 0; c < KnightGrid::kCellCount; ++c)
            if (AllyController* x = field->AllyCell(c); x && !x->IsEmpty() && x->soldierID != 48) Sell(field, c);
        // Units bought with the buy button, each card taken with A, until two are equal (the shop
        // picks at random; an odd one is sold when the cells run out).
        int from = -1, to = -1;
        engine::Random::Seed(36);  // the shop's picks, whatever the battles before drew
        for (int buy = 0; buy < 16 && !Pair(field, from, to); ++buy) {
            bool freeCell = false;
            for (int c = 0; c < KnightGrid::kCellCount; ++c)
                freeCell = freeCell || (!Player().IsLock(c) && field->AllyCell(c) && field->AllyCell(c)->IsEmpty());
            if (!freeCell) {
                for (int c = KnightGrid::kCellCount - 1; c >= 0; --c)
                    if (AllyController* x = field->AllyCell(c); x && !x->IsEmpty() && x->soldierID != 48) {
                        Sell(field, c);
                        break;
                    }
                continue;
            }
            ASSERT_TRUE(PadTo("BuyBtn")) << FocusName();
            const int64_t gold = Player().gold;
            Pad(SDL_CONTROLLER_BUTTON_A, 20);
            ASSERT_EQ(FocusName(), "GetBtn") << "the new unit's card takes the ring";
            Pad(SDL_CONTROLLER_BUTTON_A, 20);
            EXPECT_LT(Player().gold, gold) << "bought";
        }
        if (from >= 0) {
            const int64_t unit = field->AllyCell(from)->soldierID;
            ASSERT_TRUE(PadToCell(field, from));
            Pad(SDL_CONTROLLER_BUTTON_A);
            ASSERT_TRUE(field->gridCursor().carrying());
            ASSERT_TRUE(PadToCell(field, to));
            Pad(SDL_CONTROLLER_BUTTON_A, 10);
            EXPECT_FALSE(field->gridCursor().carrying());
            EXPECT_TRUE(field->AllyCell(from)->IsEmpty()) << "the carried squad merged away";
            EXPECT_EQ(field->AllyCell(to)->soldierID, Tables().GetKnightArmyByID(unit)->LevelUpId);
            EXPECT_EQ(Player().armyCells[static_cast<size_t>(to)].armyID, field->AllyCell(to)->soldierID) << "saved";
        } else {
            ADD_FAILURE() << "no two equal squads after sixteen purchases";
        }

        won = -1;
        ASSERT_TRUE(PadTo("BattleBtn")) << FocusName();
        Pad(SDL_CONTROLLER_BUTTON_A);
        EXPECT_TRUE(field->battleBegun());
        EXPECT_EQ(FocusNavigator::focusedRegion(), nullptr) << "the grid closes with the fight";
        for (int i = 0; i < 60 * 120 && won < 0; ++i) Step();
        ASSERT_GE(won, 0) << "won";
        StepSeconds(0.6f);
        ASSERT_TRUE(PadTo("NextBtn")) << FocusName();
        Pad(SDL_CONTROLLER_BUTTON_A);
        for (int i = 0; i < 60 * 10 && SceneName() != GlobalConstant::Scene_main_city; ++i) Step();
        ASSERT_EQ(SceneName(), GlobalConstant::Scene_main_city);
        Step(3);
        EXPECT_EQ(Player().curLevelID, stage);
    }
}

// B puts a carried squad back where it stood and saves nothing; only the next B pauses. Start
// pauses and resumes.
TEST_F(GamepadPlayTest, BPutsACarriedSquadBackAndStartPauses) {
    Player().curLevelID = 0;
    Player().AddArmy(0, 1, 1);
    Player().AddArmy(1, 2, 1);
    BattleController* field = StageOne();
    ASSERT_NE(field, nullptr);
    const PlayerConfig saved = Reloaded();
    Pad(SDL_CONTROLLER_BUTTON_A);  // the ring shows
    ASSERT_TRUE(PadToCell(field, 0));
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(field->gridCursor().carrying());
    ASSERT_TRUE(PadToCell(field, 1));  // over the other squad: a drop here would swap them
    Pad(SDL_CONTROLLER_BUTTON_B, 5);
    EXPECT_FALSE(field->gridCursor().carrying());
    EXPECT_EQ(field->AllyCell(0)->soldierID, 1);
    EXPECT_EQ(field->AllyCell(1)->soldierID, 2);
    EXPECT_TRUE(field->AllyCell(0)->gameObject()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the back key went to the carried squad, not to the pause";
    const PlayerConfig after = Reloaded();
    EXPECT_EQ(after.armyCells[0].armyID, saved.armyCells[0].armyID);
    EXPECT_EQ(after.armyCells[1].armyID, saved.armyCells[1].armyID);

    Pad(SDL_CONTROLLER_BUTTON_START, 5);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "Start pauses";
    EXPECT_EQ(FocusName(), "ContinueBtn") << "the pause panel takes the ring";
    Pad(SDL_CONTROLLER_BUTTON_START, 5);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "and resumes";
    Pad(SDL_CONTROLLER_BUTTON_B, 5);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "with nothing carried B is the pause's";
}

// Tall figures stand over the cell beyond them: the cursor still takes the squad of its own cell and
// drops onto its own cell (here level-7 archers on cell 12 reach over cell 7's middle).
TEST_F(GamepadPlayTest, TheCursorMeansItsOwnCellWhereTallFiguresReachOverIt) {
    Player().curLevelID = 0;
    for (int c : {6, 7, 12}) Player().armyCells[static_cast<size_t>(c)].isLock = false;
    Player().AddArmy(6, 9, 1);
    Player().AddArmy(7, 9, 1);
    Player().AddArmy(12, 15, 1);
    BattleController* field = StageOne();
    ASSERT_NE(field, nullptr);
    const engine::Vector3 middle = engine::Camera::main()->WorldToScreenPoint(field->GridIndexToPosition(7));
    EXPECT_EQ(ArmyGestures::SquadUnder(*field, engine::Vector3(middle.x, middle.y, 0)), field->AllyCell(12))
        << "the fixture: a finger on cell 7's middle would mean the squad of cell 12";
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(PadToCell(field, 7));
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(field->gridCursor().carrying());
    EXPECT_EQ(field->dragAlly(), field->AllyCell(7)) << "lifted the squad of cell 7";
    Pad(SDL_CONTROLLER_BUTTON_B, 5);
    ASSERT_TRUE(PadToCell(field, 6));
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(PadToCell(field, 7));
    Pad(SDL_CONTROLLER_BUTTON_A, 10);
    EXPECT_TRUE(field->AllyCell(6)->IsEmpty());
    EXPECT_EQ(field->AllyCell(7)->soldierID, 10) << "merged with the squad of cell 7";
    EXPECT_EQ(field->AllyCell(12)->soldierID, 15) << "the tall squad stays";
}

// With the camp open its units are stops of the cursor too: one lifted there and dropped on a free
// cell stands on the grid; a squad carried onto the panel's bare spot is stored. Both are saved.
TEST_F(GamepadPlayTest, TheCursorCarriesUnitsOutOfTheCampAndIntoIt) {
    Player().curLevelID = 0;
    for (int c : {1, 2, 3, 6, 7, 8, 11, 12, 13}) Player().UnlockArmyCell(c);
    Player().AddArmy(2, 1, 1);
    const KnightArmyDefine* archer = Tables().GetKnightArmyByID(9);
    Player().AddCampSoldier(9, archer->SoldierKind, archer->QualityLv);
    BattleController* field = StageOne();
    ASSERT_NE(field, nullptr);
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(PadTo("CampBtn")) << FocusName();
    Pad(SDL_CONTROLLER_BUTTON_A);
    StepSeconds(3);
    ASSERT_GT(field->campHeight(), 0) << "the camp is open";
    CampController* open = nullptr;
    for (const auto& go : engine::World::Objects())
        if (auto* c = go->GetComponent<CampController>(); c && c->isOpen()) open = c;
    ASSERT_NE(open, nullptr);
    ASSERT_FALSE(open->cells().empty());
    const Vector2 unitAt = CentreOf(open->cells()[0].Get()->gameObject());
    ASSERT_TRUE(Steer(unitAt, [&] { return FocusNavigator::focusedRegion() && field->gridCursor().cell() == GridCursor::kCampCells; })) << FocusName();
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(field->gridCursor().carrying());
    ASSERT_TRUE(PadToCell(field, 7));
    Pad(SDL_CONTROLLER_BUTTON_A, 10);
    EXPECT_FALSE(field->gridCursor().carrying());
    EXPECT_EQ(field->AllyCell(7)->soldierID, 9) << "out of the camp onto the grid";
    EXPECT_EQ(Player().GetSoldierInCampCount(), 0);

    ASSERT_TRUE(PadToCell(field, 2));
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(field->gridCursor().carrying());
    const Vector2 floor(12, open->LineScreenY() * 0.5f);
    ASSERT_TRUE(Steer(floor, [&] { return field->gridCursor().cell() == GridCursor::kCampFloor; }));
    Pad(SDL_CONTROLLER_BUTTON_A, 10);
    EXPECT_FALSE(field->gridCursor().carrying());
    EXPECT_TRUE(field->AllyCell(2)->IsEmpty()) << "into the camp";
    EXPECT_EQ(Player().GetSoldierInCampCount(), 1);
    const PlayerConfig saved = Reloaded();
    EXPECT_EQ(saved.armyCells[7].armyID, 9);
    EXPECT_EQ(saved.armyCells[2].armyID, 0);
    EXPECT_EQ(saved.GetSoldierInCampCount(), 1);
}

// A full camp in portrait and landscape: the last row stands at the screen's foot, and its last
// unit is still a stop the cursor reaches and lifts, as a finger could.
TEST_F(GamepadPlayTest, TheCursorReachesEveryUnitOfAFullCamp) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::SetSize(w, h);
        Player().curLevelID = 0;
        Player().curUnlockCampCount = GlobalConstant::MaxCampNumber;
        Player().InitCampCells();
        const KnightArmyDefine* archer = Tables().GetKnightArmyByID(9);
        for (int i = 0; i < GlobalConstant::MaxCampNumber; ++i) Player().AddCampSoldier(9, archer->SoldierKind, archer->QualityLv);
        BattleController* field = StageOne();
        ASSERT_NE(field, nullptr);
        if (!FocusNavigator::active()) Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_TRUE(PadTo("CampBtn")) << FocusName();
        Pad(SDL_CONTROLLER_BUTTON_A);
        StepSeconds(3);
        CampController* open = nullptr;
        for (const auto& go : engine::World::Objects())
            if (auto* c = go->GetComponent<CampController>(); c && c->isOpen()) open = c;
        ASSERT_NE(open, nullptr);
        ASSERT_EQ(open->cells().size(), static_cast<size_t>(GlobalConstant::MaxCampNumber));
        const int last = GridCursor::kCampCells + GlobalConstant::MaxCampNumber - 1;
        ASSERT_TRUE(Steer(CentreOf(open->cells().back().Get()->gameObject()),
                          [&] { return FocusNavigator::focusedRegion() && field->gridCursor().cell() == last; }))
            << FocusName() << " " << field->gridCursor().cell();
        Pad(SDL_CONTROLLER_BUTTON_A);
        EXPECT_TRUE(field->gridCursor().carrying());
        Pad(SDL_CONTROLLER_BUTTON_B);
        EXPECT_FALSE(field->gridCursor().carrying());
    }
    engine::Screen::SetSize(540, 960);
}

}  // namespace
