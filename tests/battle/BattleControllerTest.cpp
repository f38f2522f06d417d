// The battle driver on the shipped scenes, tables, formation files and unit prefabs: set-up, the
// start sequence, the end of a battle with its save, and merging squads on the grid.
#include "support/BattleSceneTest.h"
#include "battle/AllyController.h"
#include "battle/BattleController.h"
#include "battle/EnemyFormation.h"
#include "battle/KnightGrid.h"
#include "battle/CameraController.h"
#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "platform/EventBus.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "data/GlobalConstant.h"
#include "units/AttackAreaParam.h"
#include "units/BuffManager.h"
#include "units/SoldierController.h"
#include "units/StrikeJumpManager.h"

#include <fstream>
#include <iterator>
#include <set>

using engine::EventBus;
using engine::GameObject;
using engine::Vector3;
using tolvane::MsgType;

namespace {

/// Frames at which the start and end events arrived (-1: not yet).
struct Events {
    int walkOut = -1, cameraMove = -1, win = -1, lose = -1, endAd = -1;
    int32_t gold = -1, endAdLevel = -1;
    std::vector<std::pair<Vector3, Vector3>> mergeHints;
    static int Now() { return static_cast<int>(engine::Time::frameCount()); }
    void OnWalkOut() { walkOut = Now(); }
    void OnCameraMove() { cameraMove = Now(); }
    void OnWin(int32_t g) { win = Now(), gold = g; }
    void OnLose(int32_t g) { lose = Now(), gold = g; }
    void OnEndAd(int32_t level) { endAd = Now(), endAdLevel = level; }
    void OnMergeHint(Vector3 a, Vector3 b) { mergeHints.emplace_back(a, b); }
    void Listen() {
        subscriptions.Listen(MsgType::ENEMY_WALKING_OUT_CASTLE, this, &Events::OnWalkOut);
        subscriptions.Listen(MsgType::CAMERA_START_MOVE, this, &Events::OnCameraMove);
        subscriptions.Listen(MsgType::BATTLE_WIN, this, &Events::OnWin);
        subscriptions.Listen(MsgType::BATTLE_LOSE, this, &Events::OnLose);
        subscriptions.Listen(MsgType::BATTLE_END_AD, this, &Events::OnEndAd);
        subscriptions.Listen(MsgType::SHOW_MERGE_SOLDIER, this, &Events::OnMergeHint);
    }
    engine::EventSubscriptions subscriptions;
};

class BattleControllerTest : public fmtest::BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        events.Listen();
    }
    BattleStageDefine& Stage(int64_t id) { return *Tables()._BattleStageByID.at(id); }

    /// The player has won `won` stages and holds these squads (cell, unit ID); saved.
    void SetPlayer(int32_t won, std::vector<std::pair<int, int64_t>> squads) {
        Player().curLevelID = won;
        for (auto [cell, id] : squads) Player().AddArmy(cell, id, Tables().GetKnightArmyByID(id)->ArmyNum);
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    }

    /// Presses the battle button and runs until every unit is switched on.
    void StartFight(BattleController* b) {
        EventBus::Broadcast(MsgType::BEGIN_BATTLE);
        for (int i = 0; i < 60 * 20 && !b->battleStarted(); ++i) Step();
        ASSERT_TRUE(b->battleStarted());
    }

    std::string SaveBytes() const {
        std::ifstream in(dir + "/" + SaveManager::kFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    /// The error lines logged so far, one per line (empty when there were none).
    std::string Errors() const {
        std::string out;
        for (const auto& l : log.Lines())
            if (l.level >= engine::LogLevel::Error) out += l.text + "\n";
        return out;
    }

    Events events;
};

TEST_F(BattleControllerTest, SetUpBuildsTheGridSpawnsTheFormationAndTellsTheScreen) {
    SetPlayer(0, {{1, 1}, {2, 1}, {3, 1}, {7, 1}});
    BattleController* b = LoadNextBattle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetKnightArmy().size(), 4u);
    EnemyFormation f;
    ASSERT_TRUE(f.Load(Stage(1).FormationFileName));
    EXPECT_EQ(b->GetEnemyArmy().size(), static_cast<size_t>(f.UnitCount()));
    for (SoldierController* e : b->GetEnemyArmy()) {
        EXPECT_TRUE(e->IsEnemy());
        EXPECT_FALSE(e->IsUpdate);  // disabled until the camera arrives
        EXPECT_LT(e->FormationPos.x, b->grid().start().x);
    }
    // Every cell has its background; the recycle area exists and is hidden until a drag.
    for (int i = 0; i < KnightGrid::kCellCount; ++i) {
        ASSERT_NE(b->AllyCell(i), nullptr) << i;
        EXPECT_NE(b->KnightGridBg(i), nullptr) << i;
    }
    ASSERT_NE(b->RecycleArea(), nullptr);
    EXPECT_FALSE(b->RecycleArea()->activeSelf());
    EXPECT_TRUE(b->PosInRecycleGrid(b->RecycleArea()->transform().position()));
    EXPECT_EQ(b->AllyCell(7)->soldierID, 1);
    EXPECT_TRUE(events.mergeHints.empty());  // never at stages 1 and 2
    EXPECT_EQ(Errors(), "");
}

// Stages with a walk-out whose enemies were not born in the castle, or that have no enemies at
// all, must not wait for a line-up that never comes: the camera moves TeamFightTime seconds later.
TEST_F(BattleControllerTest, LineUpWaitEndsWithoutBornEnemies) {
    struct Case {
        const char* what;
        bool noBornPoints, noEnemies;
    } cases[] = {{"no born points", true, false}, {"no enemies", false, true}, {"neither", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPlayer(4, {{0, 1}});
        BattleStageDefine& s = Stage(5);
        ASSERT_GT(s.TeamFightTime, 0);
        if (c.noBornPoints) s.EnemyBornPos.clear();
        if (c.noEnemies) s.FormationFileName.clear();
        events = {};
        BattleController* b = LoadNextBattle();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetEnemyArmy().empty(), c.noEnemies);
        EventBus::Broadcast(MsgType::BEGIN_BATTLE);
        const int pressed = Events::Now();
        EXPECT_EQ(events.walkOut, pressed);
        Step(2);
        EXPECT_FALSE(b->checkEnemyReady());
        EXPECT_EQ(events.cameraMove, -1);
        StepSeconds(s.TeamFightTime + 0.1f);
        EXPECT_GE(events.cameraMove - pressed, static_cast<int>(s.TeamFightTime * 60));
        EXPECT_LE(events.cameraMove - pressed, static_cast<int>(s.TeamFightTime * 60) + 3);
        DataManager::Instance().InitData();  // the stage rows as shipped
    }
}

// A stage with born points: the army waits in the castle courtyard, walks out through the gate in
// groups, lines up at its formation points, and the camera moves TeamFightTime seconds later.
TEST_F(BattleControllerTest, ArmyWalksOutOfTheCastleAndLinesUp) {
    SetPlayer(4, {{1, 1}, {2, 1}, {3, 1}});
    const BattleStageDefine& s = Stage(5);
    BattleController* b = LoadNextBattle();
    ASSERT_EQ(b->enemyBornPos().size(), s.EnemyBornPos.size());
    ASSERT_FALSE(b->GetEnemyArmy().empty());
    for (size_t i = 0; i < b->GetEnemyArmy().size(); ++i) {
        SoldierController* e = b->GetEnemyArmy()[i];
        EXPECT_EQ(e->State, SoldierController::EnemyState::Born);
        EXPECT_LT(glm::distance(e->position(), b->enemyBornPos()[i % b->enemyBornPos().size()]), 0.6f) << i;
        EXPECT_LE(e->dismissPos().x, e->FormationPos.x - 3 + 1e-4f) << i;
    }
    EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    const int pressed = Events::Now();
    EXPECT_EQ(events.walkOut, pressed);
    EXPECT_TRUE(b->checkEnemyReady());
    int lined = -1;
    for (int i = 0; i < 60 * 40 && events.cameraMove < 0; ++i) {
        Step();
        if (lined < 0 && !b->checkEnemyReady()) lined = Events::Now();
    }
    ASSERT_GT(lined, 0);
    ASSERT_GT(events.cameraMove, 0);
    EXPECT_GE(events.cameraMove - lined, static_cast<int>(s.TeamFightTime * 60) - 1);
    for (SoldierController* e : b->GetEnemyArmy()) EXPECT_LT(glm::distance(e->position(), e->FormationPos), 0.6f);
    for (int i = 0; i < 60 * 10 && !b->battleStarted(); ++i) Step();
    EXPECT_TRUE(b->battleStarted());
}

TEST_F(BattleControllerTest, BothSidesEmptyInOneFrameIsALossAndSavesOnlyTheGoldOwed) {
    SetPlayer(0, {{1, 1}, {2, 1}});
    BattleController* b = LoadNextBattle();
    StartFight(b);
    const std::string before = SaveBytes();
    // The last units of both sides die in the same frame.
    std::vector<SoldierController*> all = b->GetKnightArmy();
    all.insert(all.end(), b->GetEnemyArmy().begin(), b->GetEnemyArmy().end());
    for (SoldierController* u : all) {
        u->IsDead = true;
        u->LeaveBattle(u->IsEnemy() ? 10 : 0);  // through the unit's own door, as a death does
    }
    Step();
    EXPECT_EQ(b->endFlag(), BattleController::BattleEnd::Lost);
    EXPECT_FALSE(b->battleStarted());
    StepSeconds(2.2f);
    EXPECT_GT(events.lose, 0);
    EXPECT_EQ(events.win, -1);
    EXPECT_EQ(events.gold, static_cast<int32_t>(10 * (all.size() - 2)));
    EXPECT_EQ(events.endAdLevel, 0);
    EXPECT_NE(SaveBytes(), before);
    const PlayerConfig saved = Reloaded();
    EXPECT_EQ(saved.curLevelID, 0) << "no stage won";
    EXPECT_EQ(saved.unpaidBattleGold, events.gold) << "the kills' gold is owed until the end panel pays it";
}

// The end screen hears of the result 2 s of real time after the end, whatever the game speed;
// the win is in the save at once, with the stage's cell unlocked.
TEST_F(BattleControllerTest, WinIsSavedAndAnnouncedTwoRealSecondsLater) {
    for (float scale : {0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        SetPlayer(1, {{1, 1}, {2, 1}, {3, 1}});
        ASSERT_EQ(Stage(2).UnlockGridIndex.size(), 1u) << "stage 2 opens a cell";
        const int cell = Stage(2).UnlockGridIndex[0];
        ASSERT_TRUE(Player().IsLock(cell));
        events = {};
        BattleController* b = LoadNextBattle();
        StartFight(b);
        engine::Time::setTimeScale(scale);
        int32_t gold = 0;
        for (SoldierController* e : b->GetEnemyArmy()) {
            gold += e->sData.killMoney;
            e->SetHp(0);  // each dies in its own next update
        }
        int ended = -1;
        for (int i = 0; i < 60 * 5 && events.win < 0; ++i) {
            Step();
            if (ended < 0 && b->endFlag() != BattleController::BattleEnd::None) ended = Events::Now();
        }
        ASSERT_GT(ended, 0);
        EXPECT_EQ(b->awardGold(), gold);
        EXPECT_GE(events.win - ended, 120);
        EXPECT_LE(events.win - ended, 122);
        EXPECT_EQ(events.gold, gold);
        EXPECT_EQ(events.endAd, events.win);
        EXPECT_EQ(events.endAdLevel, 2);
        EXPECT_EQ(b->endFlag(), BattleController::BattleEnd::None);
        const PlayerConfig saved = Reloaded();
        EXPECT_EQ(saved.curLevelID, 2);
        EXPECT_FALSE(saved.IsLock(cell));
        EXPECT_EQ(saved.unpaidBattleGold, gold) << "the win and the gold it is owed are one save";
        engine::Time::setTimeScale(1);
        FreshSave();  // the next round starts from a new save
    }
}

TEST_F(BattleControllerTest, MergingTwoSquadsOfThreeMakesASquadOfFourAndSavesIt) {
    const KnightArmyDefine* three = Tables().GetKnightArmyByID(3);
    ASSERT_EQ(three->ArmyNum, 3);
    const KnightArmyDefine* four = Tables().GetKnightArmyByID(three->LevelUpId);
    ASSERT_EQ(four->ArmyNum, 4);
    SetPlayer(2, {{0, 3}, {6, 3}, {12, 1}});
    BattleController* b = LoadNextBattle();
    ASSERT_EQ(b->GetKnightArmy().size(), 7u);
    // From stage 3 on the screen is told where two equal squads stand.
    ASSERT_EQ(events.mergeHints.size(), 1u);
    EXPECT_EQ(events.mergeHints[0].first, b->AllyCell(0)->transform().position());
    EXPECT_EQ(events.mergeHints[0].second, b->AllyCell(6)->transform().position());

    AllyController* dragged = b->AllyCell(0);
    AllyController* target = b->AllyCell(6);
    ASSERT_TRUE(target->CheckMerge(*dragged));
    EXPECT_FALSE(target->ExchangeAlly(dragged, false));  // false: a merge
    EXPECT_TRUE(dragged->IsEmpty());
    EXPECT_EQ(target->soldierID, four->ID);
    EXPECT_EQ(target->armyNum(), 4);
    const auto models = target->models();
    ASSERT_EQ(models.size(), 4u);
    const float s = AllyController::kSquadStep;
    const Vector3 square[] = {{-s, 0.45f, -s}, {s, 0.45f, -s}, {-s, 0.45f, s}, {s, 0.45f, s}};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(models[i], nullptr);
        EXPECT_EQ(models[i]->transform().localPosition(), square[i]) << i;
    }
    EXPECT_EQ(b->GetKnightArmy().size(), 5u);  // 1 + 4

    const PlayerConfig saved = Reloaded();
    EXPECT_EQ(saved.armyCells[0].armyID, 0);
    EXPECT_EQ(saved.armyCells[0].armyNum, 0);
    EXPECT_EQ(saved.armyCells[6].armyID, four->ID);
    EXPECT_EQ(saved.armyCells[6].armyNum, 4);
    EXPECT_EQ(saved.armyCells[12].armyID, 1);
}

// A unit whose next level is missing from the tables cannot be merged: both squads stay (they
// swap cells, as unequal squads would), on the grid and in the save.
TEST_F(BattleControllerTest, MergingIntoAMissingLevelKeepsBothSquads) {
    Tables()._KnightArmyByID.at(3)->LevelUpId = 999;
    SetPlayer(2, {{0, 3}, {6, 3}});
    BattleController* b = LoadNextBattle();
    AllyController* dragged = b->AllyCell(0);
    AllyController* target = b->AllyCell(6);
    EXPECT_TRUE(target->ExchangeAlly(dragged, false)) << "no merge";
    EXPECT_TRUE(log.Contains("merge refused: unit 3 levels up to 999"));
    EXPECT_EQ(dragged->soldierID, 3);
    EXPECT_EQ(target->soldierID, 3);
    EXPECT_EQ(b->GetKnightArmy().size(), 6u);
    const PlayerConfig saved = Reloaded();
    EXPECT_EQ(saved.armyCells[0].armyID, 3);
    EXPECT_EQ(saved.armyCells[6].armyID, 3);
    EXPECT_EQ(saved.armyCells[6].armyNum, 3);
}

// The back key pauses the battle, before or during the fight, and a second press resumes it;
// nothing is saved.
TEST_F(BattleControllerTest, BackKeyPausesAndResumesTheBattle) {
    engine::Input::Reset();
    engine::Input::Install();
    for (bool fighting : {false, true}) {
        SetPlayer(0, {{2, 1}, {7, 1}});
        // The warehouse's clock already runs, so the town has nothing of its own to save.
        SaveManager::Instance().playerConfig.saveTime = 1;
        SaveManager::Instance().SavePlayerCfg();
        const std::string saved = SaveBytes();
        BattleController* b = LoadNextBattle(true);
        if (fighting) StartFight(b);
        engine::ScriptedInput::Back();
        Step(3);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << fighting;
        GameObject* panel = GameObject::Find("GamePause")->transform().Find("Panel")->gameObject();
        EXPECT_TRUE(panel->activeSelf()) << fighting;
        engine::ScriptedInput::Back();
        Step(3);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f) << fighting;
        EXPECT_FALSE(panel->activeSelf()) << fighting;
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Battle_Grass") << fighting;
        EXPECT_EQ(events.win, -1);
        EXPECT_EQ(events.lose, -1);
        EXPECT_EQ(SaveBytes(), saved) << fighting;
    }
    engine::Input::Reset();
}

TEST_F(BattleControllerTest, PressingTheButtonWithoutKnightsOnlyShowsTheTip) {
    SetPlayer(0, {});
    BattleController* b = LoadNextBattle();
    EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    StepSeconds(1);
    EXPECT_TRUE(log.Contains("no soldier for battle"));
    EXPECT_NE(b->KnightGridBg(0), nullptr);  // still placing
    EXPECT_EQ(events.cameraMove, -1);
    EXPECT_TRUE(BattleController::IsDragActivated());
}

// A new player's first battle, played by the auto player from the button to the result.
TEST_F(BattleControllerTest, AutoPlayerFightsTheFirstBattleToItsEnd) {
    Player().AddArmy();  // the starting army
    ASSERT_TRUE(Player().IsInitArmy());
    run.autoBattle = true;
    BattleController* b = LoadNextBattle();
    auto* autoPlayer = b->GetComponent<AutoBattle>();
    ASSERT_NE(autoPlayer, nullptr);
    for (int i = 0; i < 60 * 90 && !autoPlayer->finished(); ++i) Step();
    EXPECT_TRUE(autoPlayer->finished());
    EXPECT_TRUE(autoPlayer->pressed());
    EXPECT_TRUE(events.win > 0 || events.lose > 0);
    EXPECT_TRUE(log.Contains("the camera arrived"));
    EXPECT_EQ(Reloaded().curLevelID, events.win > 0 ? 1 : 0);
    engine::Engine::ClearQuit();
}

TEST_F(BattleControllerTest, BattleButtonPlaysTheBattlePaysTheGoldAndReturnsToTown) {
    Player().AddArmy();
    const int64_t goldBefore = Player().gold;
    LoadNextBattle(true);
    GameObject* buttonObject = GameObject::Find("BattleBtn");
    ASSERT_NE(buttonObject, nullptr);
    buttonObject->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(buttonObject->activeSelf()) << "pressed once, the button goes";
    for (int i = 0; i < 60 * 90 && events.win < 0 && events.lose < 0; ++i) Step();
    ASSERT_TRUE(events.win > 0 || events.lose > 0);
    Step();
    GameObject* next = GameObject::Find("NextBtn");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->activeInHierarchy()) << "the end panel shows";
    EXPECT_EQ(Reloaded().gold, goldBefore) << "nothing is paid before a button";
    next->GetComponent<engine::Button>()->Click();
    next->GetComponent<engine::Button>()->Click();  // a second press changes nothing
    for (int i = 0; i < 60 * 10 && engine::SceneManager::GetActiveScene().name != "MainCity"; ++i) Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "MainCity");
    EXPECT_GT(events.gold, 0);
    EXPECT_EQ(Reloaded().gold, goldBefore + events.gold) << "the kill gold is paid and saved once";
}

TEST_F(BattleControllerTest, CliffStageHasDeathAreasAndItsBattleEnds) {
    ASSERT_EQ(Stage(35).FallingDown, 1);
    SetPlayer(34, {{0, 6}, {1, 14}, {2, 22}, {5, 38}, {6, 46}, {7, 54}, {10, 6}, {11, 30}});
    BattleController* b = LoadNextBattle();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Battle_DesertCliffs");
    int deathAreas = 0;
    for (const auto& o : engine::World::Objects())
        if (!o->IsTemplate() && o->layer() == engine::Layers::DeathArea) ++deathAreas;
    EXPECT_GT(deathAreas, 0) << "a FallingDown stage stands between cliffs";
    StartFight(b);
    for (int i = 0; i < 60 * 120 && events.win < 0 && events.lose < 0; ++i) Step();
    EXPECT_TRUE(events.win > 0 || events.lose > 0) << "the battle ends";
}

// The shipped content: every stage's formation file reads and names known enemies, and every
// scene a stage can load holds the battle's parts.
TEST_F(BattleControllerTest, EveryStageHasItsFormationAndScene) {
    std::set<std::string> formations, scenes;
    for (const auto& s : Tables().BattleStage) {
        formations.insert(s->FormationFileName);
        scenes.insert(s->SceneName);
    }
    ASSERT_EQ(Tables().BattleStage.size(), 80u);
    ASSERT_FALSE(Tables().RandomStage.empty());
    for (const auto& n : Tables().RandomStage.front()->FormationFileName) formations.insert(n);
    for (const auto& n : Tables().RandomStage.front()->SceneName) scenes.insert(n);
    EXPECT_GE(scenes.size(), 3u);

    for (const std::string& name : formations) {
        EnemyFormation f;
        ASSERT_TRUE(f.Load(name)) << name;
        EXPECT_GT(f.UnitCount(), 0) << name;
        for (const auto& row : f.grid())
            for (int64_t id : row) {
                if (id > 0) {
                    EXPECT_NE(Tables().GetEnemyArmyByID(id), nullptr) << name << " " << id;
                }
            }
    }
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        Step();
        GameObject* battle = GameObject::Find("Battle");
        ASSERT_NE(battle, nullptr);
        auto* b = battle->GetComponent<BattleController>();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->knightSpawn && b->knightCellBgTran && b->enemyArmySpawn);
        GameObject* cam = GameObject::Find("Main Camera");
        ASSERT_NE(cam, nullptr);
        EXPECT_NE(cam->GetComponent<CameraController>(), nullptr);
        EXPECT_NE(GameObject::Find("Castle"), nullptr);
        // Ground under every knight cell, the recycle area and the enemy army.
        KnightGrid grid(b->knightCellBgTran->transform().position().x);
        for (int i = 0; i < KnightGrid::kCellCount; ++i) EXPECT_TRUE(KnightGrid::GroundUnder(grid.ProbePoint(i))) << i;
        EXPECT_TRUE(KnightGrid::GroundUnder(grid.RecycleProbePoint()));
        EXPECT_TRUE(KnightGrid::GroundUnder(b->enemyArmySpawn->transform().position() + Vector3(0, 10, 0)));
    }
    EXPECT_EQ(Errors(), "");
}

}  // namespace

// A double click on the town's fight button: the first click loads the battle; the second, begun
// in the town, must not press the battle button that now lies under the pointer.
TEST_F(BattleControllerTest, DoubleClickOnFightDoesNotPressTheBattleButton) {
    TouchScreen();
    SetPlayer(1, {{2, 1}, {7, 1}});
    ASSERT_TRUE(engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city));
    Step(2);
    auto centre = [](const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        Vector3 c[4];
        if (go) go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return engine::Vector2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
    };
    const engine::Vector2 fight = centre("BtnFight");
    engine::ScriptedInput::Tap(fight);
    Step(3);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Battle_Grass");
    GameObject* battleButton = GameObject::Find("BattleBtn");
    ASSERT_NE(battleButton, nullptr);
    // The second click lands on the battle button (where on the town's screen the first one was
    // does not matter: the battle screen's layout is its own).
    const engine::Vector2 battle = centre("BattleBtn");
    engine::ScriptedInput::Wait(3);
    engine::ScriptedInput::Tap(battle);  // 100 ms after the first
    Step(12);
    EXPECT_TRUE(battleButton->activeSelf()) << "the second click was not a press in the battle";
    EXPECT_EQ(events.cameraMove, -1);

    // A press of its own, later, plays the battle (once the stage's new-cell panel is collected).
    Step(30);
    if (GameObject* collect = GameObject::Find("BtnGet")) collect->GetComponent<engine::Button>()->Click();
    engine::ScriptedInput::Tap(battle);
    Step(3);
    EXPECT_FALSE(battleButton->activeSelf());
    engine::Input::Reset();
}

// Enemies with a team skill stand in line until the fight begins: once the skill is over they
// wait, switched off, and nobody walks up to the knights and hits them while they cannot answer.
// Stage 80's archers would loose a volley at the knights and its boss raise a golem, blows of the
// team skills themselves; here their team skills cast nothing, so any hit is one of the fault.
TEST_F(BattleControllerTest, NoKnightLosesHitPointsBeforeFight) {
    SetPlayer(79, {{0, 6}, {1, 14}, {2, 22}, {3, 6}, {4, 14}, {7, 30}});
    BattleController* b = LoadNextBattle();
    ASSERT_NE(b, nullptr);
    int teamSkills = 0;
    for (SoldierController* e : b->GetEnemyArmy())
        if (e->sData.teamSkillID > 0) {
            ++teamSkills;
            for (const auto& skill : Tables().ArmySkill)
                if (skill->ID == e->sData.teamSkillID) {
                    skill->BulletIDs.clear();
                    skill->CallID = 0;
                }
        }
    ASSERT_GT(teamSkills, 0) << "the stage has enemies with a team skill";
    std::vector<int32_t> hp;
    for (SoldierController* k : b->GetKnightArmy()) hp.push_back(k->stats().CurHp);
    EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    int frames = 0;
    for (; frames < 60 * 30 && !b->battleStarted(); ++frames) {
        Step();
        if (b->battleStarted()) break;
        for (SoldierController* e : b->GetEnemyArmy()) ASSERT_FALSE(e->IsUpdate) << "enemy " << e->sData.soldierID << " switched on at frame " << frames;
        for (size_t i = 0; i < hp.size(); ++i) ASSERT_EQ(b->GetKnightArmy()[i]->stats().CurHp, hp[i]) << "knight " << i << " at frame " << frames;
    }
    ASSERT_TRUE(b->battleStarted());
    EXPECT_GT(frames, 60 * 3) << "line-up, team skill time and camera take seconds";
    // Then the enemies do march and fight.
    for (int i = 0; i < 60 * 20; ++i) Step();
    int32_t lost = 0;
    for (size_t i = 0; i < hp.size() && i < b->GetKnightArmy().size(); ++i) lost += hp[i] - b->GetKnightArmy()[i]->stats().CurHp;
    EXPECT_TRUE(lost > 0 || b->GetKnightArmy().size() < hp.size()) << "the fight reaches the knights";
}

// Area blows resolved by the battle: the side they aim at, damage less the target's defence,
// buffs only on one's own side, a knock-back flight when the blow carries one; for each shape.
TEST_F(BattleControllerTest, AreaBlowsHitTheSideTheyAimAtLessDefenceAndThrowBack) {
    SetPlayer(0, {{2, 1}, {12, 1}});
    BattleController* b = LoadNextBattle();
    ASSERT_EQ(b->GetKnightArmy().size(), 2u);
    ASSERT_FALSE(b->GetEnemyArmy().empty());
    SoldierController* knight = b->GetKnightArmy()[0];
    SoldierController* other = b->GetKnightArmy()[1];
    SoldierController* enemy = b->GetEnemyArmy()[0];
    ASSERT_GT(glm::distance(knight->position(), other->position()), 3.0f);
    ASSERT_GT(knight->stats().CurDef, 0);
    const Vector3 at = knight->position();
    enum Shape { Circle, Sector, Rectangle };
    struct Case {
        Shape shape;
        bool byEnemy;
        int32_t targetType;
        int64_t strike;
        bool knightHurt;
    };
    const Case cases[] = {
        {Circle, true, 0, 0, true},      // an enemy's blow hits the knights
        {Sector, true, 0, 0, true},
        {Rectangle, true, 0, 0, true},
        {Circle, false, 0, 0, false},    // a knight's blow at the same spot hits enemies only
        {Rectangle, false, 0, 0, false},
        {Circle, true, 1, 0, false},     // aimed at its own side: buffs, no damage
        {Circle, false, 1, 0, false},    // a knight's support blow: no damage to its own side either
        {Sector, true, 0, 1, true},      // with a knock-back record: thrown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " byEnemy " << c.byEnemy << " type " << c.targetType << " strike " << c.strike);
        const int32_t before = knight->stats().CurHp, otherBefore = other->stats().CurHp, enemyBefore = enemy->stats().CurHp;
        const AttackAreaParam p(100, c.strike, 0.0f, std::nullopt, 10, c.targetType, c.byEnemy);
        switch (c.shape) {
            case Circle: EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, at, 1.0f, p); break;
            case Sector: EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_SECTOR, at + Vector3(0, 0, -0.5f), engine::Vector2(1.5f, 90.0f), p); break;
            case Rectangle: EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_RECTANGLE, at + Vector3(0.5f, 0, 0), engine::Vector2(1.0f, 1.0f), p); break;
        }
        EXPECT_EQ(before - knight->stats().CurHp, c.knightHurt ? 100 - knight->stats().CurDef : 0);
        EXPECT_EQ(other->stats().CurHp, otherBefore) << "out of the area";
        EXPECT_EQ(enemy->stats().CurHp, enemyBefore) << "far away";
        EXPECT_EQ(knight->strikeMgr()->IsStrikJump(), c.strike > 0);
    }
    // Buffs of a blow aimed at one's own side land on that side only.
    for (int i = 0; i < 120 && knight->strikeMgr()->IsStrikJump(); ++i) Step();
    const Vector3 now = knight->position();
    const std::vector<int64_t> attackBuff{1};
    ASSERT_FALSE(knight->buffMgr()->HasBuffID(0));
    EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, now, 1.0f, AttackAreaParam(100, 0, 0.0f, attackBuff, 10, 1, true));
    EXPECT_FALSE(knight->buffMgr()->HasBuffID(0)) << "the enemies' support blow is for the enemies";
    EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, now, 1.0f, AttackAreaParam(100, 0, 0.0f, attackBuff, 10, 1, false));
    EXPECT_TRUE(knight->buffMgr()->HasBuffID(0)) << "the knights' support blow is for the knights";
}

// Enemies leave the castle in groups of the born points, 0.3 s of game time apart.
TEST_F(BattleControllerTest, EnemiesWalkOutInGroupsOfTheBornPointsAPauseApart) {
    SetPlayer(19, {{2, 6}});
    BattleController* b = LoadNextBattle();
    const auto* stage = Tables().GetBattleStageByID(20);
    ASSERT_GT(stage->TeamFightTime, 0);
    const size_t L = stage->EnemyBornPos.size();
    ASSERT_GE(L, 2u);
    const auto enemies = b->GetEnemyArmy();
    ASSERT_GT(enemies.size(), 2 * L);
    std::vector<int> leftAt(enemies.size(), -1);
    EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    for (int f = 0; f < 60 * 10; ++f) {
        Step();
        for (size_t i = 0; i < enemies.size(); ++i)
            if (leftAt[i] < 0 && enemies[i]->State != SoldierController::EnemyState::Born) leftAt[i] = f;
    }
    for (size_t i = 0; i < enemies.size(); ++i) {
        ASSERT_GE(leftAt[i], 0) << i;
        const size_t group = i / L;
        EXPECT_EQ(leftAt[i], leftAt[group * L]) << "enemy " << i << " leaves with its group";
        if (group > 0) {
            EXPECT_NEAR(leftAt[group * L] - leftAt[(group - 1) * L], 18, 1) << "group " << group << ": 0.3 s after the one before";
        }
    }
}

// Each enemy killed adds its kill money to the battle's gold, announced as the running total.
TEST_F(BattleControllerTest, KilledEnemiesAnnounceTheRunningKillGold) {
    struct Totals {
        std::vector<int64_t> seen;
        void On(int64_t total) { seen.push_back(total); }
    } totals;
    Player().AddArmy();
    BattleController* b = LoadNextBattle();
    EventBus::AddListener(MsgType::REFRESH_TEMP_BATTLE_GOLD, &totals, &Totals::On);
    std::vector<int64_t> expected;
    int64_t sum = 0;
    for (SoldierController* e : b->GetEnemyArmy()) expected.push_back(sum += e->sData.killMoney);
    StartFight(b);
    for (int i = 0; i < 60 * 60 && events.win < 0 && events.lose < 0; ++i) Step();
    ASSERT_GT(events.win, 0);
    ASSERT_EQ(totals.seen.size(), expected.size());
    // Both enemies of stage 1 may fall in either order; the totals end at the sum of all.
    EXPECT_EQ(totals.seen.back(), sum);
    EXPECT_EQ(events.gold, sum);
    for (size_t i = 1; i < totals.seen.size(); ++i) EXPECT_GT(totals.seen[i], totals.seen[i - 1]);
    EventBus::RemoveListener(MsgType::REFRESH_TEMP_BATTLE_GOLD, &totals, &Totals::On);
}

// Squad patterns by size, local (x, z) in model order, in steps of kSquadStep.
TEST(AllyControllerPattern, SquadsOfOneToNineStandInTheirPatterns) {
    using P = std::vector<engine::Vector2>;
    const P six{{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}};
    P seven = six, eight = six;
    seven.push_back({0, 0});
    eight.push_back({-1, 0});
    eight.push_back({1, 0});
    P nine = eight;
    nine.push_back({0, 0});
    const P expected[] = {{{0, 0}}, {{-1, 0}, {1, 0}}, {{-1, 1}, {0, -1}, {1, 1}}, {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
                          {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}}, six, seven, eight, nine};
    for (int n = 1; n <= 9; ++n) {
        P steps = expected[n - 1];
        for (auto& v : steps) v *= AllyController::kSquadStep;
        EXPECT_EQ(AllyController::FormationPattern(n), steps) << n;
    }
    EXPECT_TRUE(AllyController::FormationPattern(0).empty());
    EXPECT_TRUE(AllyController::FormationPattern(10).empty());
}

// Moving to an empty cell, swapping two squads, a camp unit dropped on a squad, selling: what the
// grid shows and what the save holds after each.
TEST_F(BattleControllerTest, MoveSwapCampExchangeAndSellKeepTheSaveInStep) {
    struct Replaced {
        std::vector<int64_t> ids;
        void On(int64_t id) { ids.push_back(id); }
    } replaced;
    SetPlayer(2, {{0, 1}, {6, 9}, {7, 3}});
    BattleController* b = LoadNextBattle();
    EventBus::AddListener(MsgType::CAMP_REPLACE_SOLDIER, &replaced, &Replaced::On);
    auto saved = [&](int cell) { return Reloaded().armyCells[static_cast<size_t>(cell)]; };

    EXPECT_TRUE(b->AllyCell(12)->ExchangeAlly(b->AllyCell(0), false));  // move
    EXPECT_TRUE(b->AllyCell(0)->IsEmpty());
    EXPECT_EQ(b->AllyCell(12)->soldierID, 1);
    EXPECT_EQ(saved(0).armyID, 0);
    EXPECT_EQ(saved(12).armyID, 1);
    EXPECT_EQ(saved(12).armyNum, 1);

    EXPECT_TRUE(b->AllyCell(6)->ExchangeAlly(b->AllyCell(12), false));  // swap
    EXPECT_EQ(b->AllyCell(6)->soldierID, 1);
    EXPECT_EQ(b->AllyCell(12)->soldierID, 9);
    EXPECT_EQ(saved(6).armyID, 1);
    EXPECT_EQ(saved(12).armyID, 9);

    // A camp unit carried over the field in a temporary cell, dropped on the squad of cell 6.
    GameObject* go = GameObject::Create("temp");
    auto* temp = go->AddComponent<AllyController>();
    temp->InitData(-1, 0, Vector3(0), b);
    ASSERT_TRUE(temp->SetAllyInfo(*Tables().GetKnightArmyByID(17)));
    EXPECT_TRUE(b->AllyCell(6)->ExchangeAlly(temp, true));
    EXPECT_EQ(replaced.ids, (std::vector<int64_t>{1})) << "the former squad goes to the camp";
    EXPECT_EQ(b->AllyCell(6)->soldierID, 17);
    EXPECT_EQ(saved(6).armyID, 17);

    // Selling a squad of three pays its recycle money once.
    const int64_t gold = Player().gold;
    const int32_t refund = Tables().GetKnightArmyByID(3)->RecycleMoney;
    ASSERT_EQ(b->AllyCell(7)->armyNum(), 3);
    b->AllyCell(7)->RecycleAlly();
    EXPECT_TRUE(b->AllyCell(7)->IsEmpty());
    EXPECT_EQ(saved(7).armyID, 0);
    EXPECT_EQ(Reloaded().gold, gold + refund);
    EventBus::RemoveListener(MsgType::CAMP_REPLACE_SOLDIER, &replaced, &Replaced::On);
}

// A practice battle (the save is read-only) unlocks nothing, so the new cell's panel stays away
// from it; before the game's own battle of the same stage it shows.
TEST_F(BattleControllerTest, OnlyTheGamesBattleShowsTheNewCellPanel) {
    for (bool practice : {false, true}) {
        SCOPED_TRACE(practice ? "practice" : "game");
        SetPlayer(1, {{1, 1}, {2, 1}});
        ASSERT_EQ(Stage(2).UnlockGridIndex.size(), 1u) << "stage 2 opens a cell";
        SaveManager::Instance().SetReadOnly(practice);
        LoadNextBattle(true);
        Step();
        GameObject* panel = GameObject::Find("UnlockGrid");
        EXPECT_EQ(panel && panel->activeInHierarchy(), !practice);
    }
    SaveManager::Instance().SetReadOnly(false);
}
