/*
 * Drives one battle scene from set-up to the return to the town. Awake subscribes the handlers and
 * holds the battle clock, and Start builds the grid, both armies and the screen's first counts.
 * From there events carry control: BeginBattle leads through AfterVSBeginBattle, and where the
 * stage asks for it a walk-out watched by CheckLineUp, to the camera move, whose arrival calls
 * Fight. BattleStep then watches the two unit lists each frame; the first to run empty decides the
 * result, which EndGame saves at once and BattleStep announces after a delay. Set-up, gestures,
 * cursor and summons live in four helpers that this class owns.
 */
#include "battle/BattleController.h"

#include "battle/AllyController.h"
#include "battle/ArmyGestures.h"
#include "battle/GridCursor.h"
#include "battle/MonsterSummons.h"
#include "battle/BattleSetUp.h"
#include "battle/AttackArea.h"
#include "battle/AutoBattle.h"
#include "battle/BattleSupport.h"
#include "battle/CampController.h"
#include "battle/CampSoldierCellController.h"
#include "battle/DragDropController.h"
#include "battle/InputHelper.h"
#include "foundation/Utils.h"
#include "battle/EnemyWalkOut.h"
#include "data/BattleStageDefine.h"
#include "data/CallMonsterDefine.h"
#include "data/EnemyArmyDefine.h"
#include "data/KnightArmyDefine.h"
#include "data/RandomStageDefine.h"
#include "data/GlobalConstant.h"
#include "data/PlayerConfig.h"
#include "data/StageRewards.h"
#include "foundation/GameCoroutine.h"
#include "foundation/MsgType.h"
#include "foundation/RunOptions.h"
#include "platform/Translation.h"
#include "units/UnitMsgType.h"
#include "battle/BattleMsgType.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/RunStatus.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/ui/UiSystem.h"
#include "platform/render/MeshRenderer.h"
#include "units/AttackAreaParam.h"
#include "units/BuffManager.h"
#include "units/MonsterController.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

using engine::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using tolvane::MsgType;

BattleController::BattleController()
    : mGestures(std::make_unique<ArmyGestures>(*this)),
      mCursor(std::make_unique<GridCursor>(*this)),
      mSummons(std::make_unique<MonsterSummons>(*this)),
      mSetUp(std::make_unique<BattleSetUp>(*this)) {}
// Defined here rather than in the header because the four helper types are only forward-declared
// there, and unique_ptr needs the complete type to delete its object.
BattleController::~BattleController() = default;

// ---- creation and first frame ----

void BattleController::RegisterListeners() {
    mEvents.Listen(MsgType::END_BATTLE, this, &BattleController::DestroyBattle);
    mEvents.Listen(MsgType::BEGIN_BATTLE, this, &BattleController::BeginBattle);
    mEvents.Listen(MsgType::CAMERA_ARRIVED, this, &BattleController::Fight);
    mEvents.Listen(MsgType::BUY_SOLDIER, this, &BattleController::BuySoldier);
    mEvents.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, this, &BattleController::AttackEnemyInCircle);
    mEvents.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_SECTOR, this, &BattleController::AttackEnemyInSector);
    mEvents.Listen(tolvane::UnitMsgType::ATTACK_TARGET_IN_RECTANGLE, this, &BattleController::AttackEnemyInRectangle);
    mEvents.Listen(MsgType::CAMP_PANEL_HEIGHT, this, &BattleController::RecordCampPanelHeight);
    mEvents.Listen(MsgType::PLAY_UNLOCK_GRID_FX, this, &BattleController::PlayUnlockGridFx);
    mEvents.Listen(MsgType::CAMP_PANEL_MOVE_DOWN, this, &BattleController::CloseCamp);
    // This controller sends the event as well as hearing it: BeginBattle broadcasts true, which
    // starts the walk-out or the camera move, and EndGame broadcasts false, which the handler
    // ignores.
    mEvents.Listen(MsgType::AFTER_VS_BEGIN_BATTLE, this, &BattleController::AfterVSBeginBattle);
    mEvents.Listen(MsgType::PLAY_KILL_SOUND, this, &BattleController::PlayKillSound);
    mEvents.Listen(tolvane::UnitMsgType::CALL_MONSTER, this, &BattleController::CallMonster);
    mEvents.Listen(tolvane::BattleMsgType::CAMP_RETURN_CELL_TO_BATTLE, this, &BattleController::AddDragUIArmy);
}

// Runs before Start, and Start relies on it: the random sequence, the grid's origin and the
// listeners must be in place before the armies are loaded. The clock hold and the random stream
// opened here are both closed in OnDestroy.
void BattleController::Awake() {
    RegisterListeners();
    auto* drag = GetComponent<DragDropController>();
    if (!drag) drag = gameObject()->AddComponent<DragDropController>();
    drag->SetEvent([this](const Vector3& p) { OnDragStart(p); }, [this](const Vector3& p) { OnDraging(p); },
                   [this](const Vector3& d) { OnDeltaDraging(d); }, [this](const Vector3& p) { OnDragEnd(p); });
    mBattleStarted = false;
    BattleClock::Hold();  // the fight's clocks run from the press of the battle button
    // The battle draws from its own sequence, seeded from the game's seed and the stage: the same
    // seed plays the same battle however long the player spent in the town before it.
    engine::Random::BeginStream(static_cast<uint64_t>(BattleSupport::Player().NextLevel()));
    // Index and position conversions all go through mGrid, so its origin has to be set before
    // anything is placed. Without a background parent the grid starts at X 0.
    mGrid.SetStart(knightCellBgTran ? knightCellBgTran->transform().position().x : 0.0f);
    DragDropController::IsActivated = true;
    // The order is a contract: EffectTemplate and TryBuySoldier pick these by position, 0 for the
    // merge prompt, 1 for the level-up and 2 for the creation effect. The loads are asynchronous,
    // so each user has to test isDone first.
    mEffectLoads = {engine::Resources::LoadTemplateAsync(GlobalConstant::PromptMerge_Knight),
                    engine::Resources::LoadTemplateAsync(GlobalConstant::LevelUp_Knight),
                    engine::Resources::LoadTemplateAsync(GlobalConstant::Create_Knight)};
    BattleSupport::PlayMusic(GlobalConstant::battle_bgm, true);
}

void BattleController::Start() {
    // The navigator receives a raw pointer to a cursor this object owns, so OnDestroy has to
    // remove the region before the cursor is freed.
    engine::FocusNavigator::AddRegion(mCursor.get());
    const int32_t level = BattleSupport::Player().NextLevel();
    // Past the last designed stage there is no stage record and mStageData stays null for the
    // whole battle, which is why each later use tests it. Such a battle has no team wait, no
    // falling strikes and no cells to unlock.
    mStageData = level <= GlobalConstant::MaxStageNum ? BattleSupport::BattleStage(level) : nullptr;
    mSetUp->ReadBornPoints(mStageData);
    mSetUp->CreateKnightFormationBg();
    mSetUp->LoadKnightFormation();
    mSetUp->LoadEnemyFormation();
    mSetUp->SpawnAllEnemies();
    const std::string& formationName = mSetUp->enemyFormationName();
    // Both conditions are needed: an empty enemy list counts as a failure only when a formation
    // file was named. This path returns before the battle button is shown, mReady is set or the
    // auto player is added.
    if (!formationName.empty() && mEnemySoldiers.empty()) {
        // The stage names its enemies but none could be read: the battle would end at once as a win
        // that was never fought.
        mUnplayable = true;
        BattleSupport::ShowTip(N_("the enemies of this stage could not be read"));
        engine::RunStatus::Fail(fmt::format("stage {}: no enemy could be read from its formation file '{}'; the battle cannot be fought", level,
                                            formationName));
        StartRoutine(BackToTownUnplayed());
        return;
    }
    ChechMergeSolider();
    EventBus::Broadcast(MsgType::SHOW_BATTLE_BTN);
    EventBus::Broadcast(MsgType::SHOW_UNLOCK_GRID_PANEL);
    EventBus::Broadcast(MsgType::BATTLE_INFO, mEnemySoldiers.size(), mKnightSoldiers.size());
    EventBus::Broadcast(MsgType::FALL_FLAG_BEGIN);
    mReady = true;
    // Comes last, so the auto player joins a scene that is already set up. The component test
    // keeps a second one from being added to the same object.
    if (RunOptions::Current().autoBattle && !gameObject()->GetComponent<AutoBattle>()) gameObject()->AddComponent<AutoBattle>();
}

// With no recycle area in the scene an empty optional is passed on, so KnightGrid decides the
// answer for that case.
bool BattleController::PosInRecycleGrid(const Vector3& p) const {
    GameObject* a = RecycleArea();
    return KnightGrid::PosInRecycleGrid(a ? std::optional<Vector3>(a->transform().position()) : std::nullopt, p);
}

AllyController* BattleController::AllyCell(int index) const { return mSetUp->AllyCell(index); }
GameObject* BattleController::KnightGridBg(int index) const { return mSetUp->KnightGridBg(index); }
GameObject* BattleController::RecycleArea() const { return mSetUp->RecycleArea(); }
const EnemyFormation& BattleController::enemyFormation() const { return mSetUp->enemyFormation(); }
const std::vector<Vector3>& BattleController::enemyBornPos() const { return mSetUp->enemyBornPos(); }

bool BattleController::PlaceSoldier(int index, const KnightArmyDefine& record) {
    AllyController* cell = AllyCell(index);
    return cell ? cell->SetAllyInfo(record) : false;
}

engine::Routine BattleController::BackToTownUnplayed() {
    co_await engine::WaitForRealSeconds(kUnplayableSeconds);
    engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city);
}

// Points the player to one possible merge: walks the cells in order, remembers the first position
// of each soldier ID and stops at the first repeat. With IDs 7, 9, 7 in the first three cells, the
// event carries the positions of the first and third. Nothing is sent while the next level is 1 or
// 2, and units of quality 5 are passed over.
void BattleController::ChechMergeSolider() {
    if (BattleSupport::Player().NextLevel() <= 2) return;
    std::vector<std::pair<int64_t, Vector3>> seen;
    for (const auto& ref : mSetUp->allyCells()) {
        AllyController* cell = ref.Get();
        if (!cell || cell->IsEmpty() || cell->GetQualityLv() == 5) continue;
        const Vector3 here = cell->transform().position();
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == cell->soldierID; });
        if (it != seen.end()) {
            EventBus::Broadcast(MsgType::SHOW_MERGE_SOLDIER, it->second, here);
            return;
        }
        seen.emplace_back(cell->soldierID, here);
    }
}

void BattleController::PlayUnlockGridFx() {
    // Without a stage record there is no list of reward cells to light up.
    if (!mStageData) return;
    for (int index : StageRewards::Of(*mStageData).cells)
        if (GameObject* bg = KnightGridBg(index)) BattleSupport::PlayEffectUnder("Prefabs/Effects/FX_Synthesis", bg);
}

// Event listener form of TryBuySoldier. The result is dropped here, so a caller that must know
// whether the unit was taken calls TryBuySoldier directly.
void BattleController::BuySoldier(int64_t soldierID, int32_t index) { TryBuySoldier(soldierID, index); }

// Checks everything that can refuse the purchase before anything changes, then fills the cell, and
// only then records the unit in the player's army and saves. An ID of 0 or less is refused without
// a lookup.
bool BattleController::TryBuySoldier(int64_t soldierID, int32_t index) {
    const KnightArmyDefine* rec = soldierID > 0 ? BattleSupport::KnightArmy(soldierID) : nullptr;
    AllyController* cell = AllyCell(index);
    // A cell taken or locked meanwhile keeps what it holds, and once the army has marched out no
    // one joins it from the grid; the caller keeps the unit.
    if (!rec || !cell || !cell->IsEmpty() || BattleSupport::Player().IsLock(index) || mBattleBegun) {
        engine::Log::Warning("BuySoldier refused: unit {} on cell {}", soldierID, index);
        return false;
    }
    BattleSupport::PlaySound(GlobalConstant::set_soldier);
    // The effect is decoration: if its template has not finished loading, or the cell has no
    // background, the purchase goes on without it.
    if (GameObject* bg = KnightGridBg(index); bg && mEffectLoads.size() > 2 && mEffectLoads[2]->isDone() && mEffectLoads[2]->asset())
        BattleSupport::PlayEffect(mEffectLoads[2]->asset(), bg->transform().position());
    // The army record is written only after the cell has accepted the unit, so a failed placement
    // never reaches the save.
    if (!PlaceSoldier(index, *rec)) return false;
    BattleSupport::Player().AddArmy(index, rec->ID, rec->ArmyNum);
    BattleSupport::SavePlayer();
    return true;
}

// ---- unit lists ----

void BattleController::AddSoldier(SoldierController* unit) {
    if (!unit) return;
    auto& list = unit->IsEnemy() ? mEnemySoldiers : mKnightSoldiers;
    // A unit joining twice is listed once. A duplicate would need two removals before its side
    // could count as empty, and the battle would not end.
    if (std::find(list.begin(), list.end(), unit) == list.end()) list.push_back(unit);
    BattlePowerStatus();
}

// Takes a unit off its side's list and, for an enemy that died, adds its kill money to the award.
// Two kills worth 5 and 7 broadcast a running total of 5 and then 12. A unit that leaves alive
// pays nothing and leaves the summons untouched.
void BattleController::RemoveSoldier(SoldierController* unit, int32_t killMoney) {
    if (!unit) return;
    auto& list = unit->IsEnemy() ? mEnemySoldiers : mKnightSoldiers;
    auto it = std::find(list.begin(), list.end(), unit);
    // A unit no longer listed stops here, so a second call for the same death cannot pay twice.
    // Calls made after ReleaseSoldiers has emptied the lists end here too.
    if (it == list.end()) return;
    list.erase(it);
    if (unit->IsDead) RemoveDeadFromMonsters(unit);
    if (unit->IsEnemy() && unit->IsDead) {
        mAwardGold += killMoney;
        EventBus::Broadcast(MsgType::REFRESH_TEMP_BATTLE_GOLD, mAwardGold);
    }
    BattlePowerStatus();
}

void BattleController::ReleaseSoldiers() {
    for (auto* list : {&mEnemySoldiers, &mKnightSoldiers}) {
        // Each unit is told before the list is cleared, while its pointer is still at hand.
        for (SoldierController* unit : *list) unit->BattleReleased();
        list->clear();
    }
}

// ---- summoned monsters ----

void BattleController::RemoveDeadFromMonsters(SoldierController* unit) { mSummons->RemoveDead(unit); }
void BattleController::RemoveMonsterSlave(int64_t fatherID, int32_t fatherInstanceID, SoldierKindType fatherKind) {
    mSummons->RemoveMonsterSlave(fatherID, fatherInstanceID, fatherKind);
}
void BattleController::CallMonster(int64_t monsterID, int32_t fatherInstanceID, SoldierData fatherData, Vector3 masterPos) {
    mSummons->CallMonster(monsterID, fatherInstanceID, fatherData, masterPos);
}
const std::vector<MonsterController*>& BattleController::monsters() const { return mSummons->monsters(); }

void BattleController::BattlePowerStatus() {
    EventBus::Broadcast(MsgType::BATTLE_INFO, mEnemySoldiers.size(), mKnightSoldiers.size());
}

// The knights' ends are the first and last grid cells, whether or not a unit stands there. The
// enemy versions below use the formation positions of the first and last units still listed, so
// those move as enemies fall.
Vector3 BattleController::GetFirstKnightPos() const {
    AllyController* c = AllyCell(0);
    return c ? c->transform().position() : Vector3(0);
}
Vector3 BattleController::GetEndKnightPos() const {
    AllyController* c = AllyCell(KnightGrid::kCellCount - 1);
    return c ? c->transform().position() : Vector3(0);
}
Vector3 BattleController::GetFirstEnemyPos() const { return mEnemySoldiers.empty() ? Vector3(0) : mEnemySoldiers.front()->FormationPos; }
Vector3 BattleController::GetEndEnemyPos() const { return mEnemySoldiers.empty() ? Vector3(0) : mEnemySoldiers.back()->FormationPos; }

namespace {
// Plain average of the unit positions; units at X 2, 4 and 9 give 5. The empty case returns the
// origin and keeps the division from running with a count of zero.
Vector3 CenterOf(const std::vector<SoldierController*>& list) {
    if (list.empty()) return Vector3(0);
    Vector3 sum(0);
    for (auto* u : list) sum += u->transform().position();
    return sum / static_cast<float>(list.size());
}
}  // namespace

// Before Fight and after EndGame both centres are the origin, so callers cannot tell "not
// fighting" from a real centre at zero by the value alone; IsFightStarted tells them apart.
Vector3 BattleController::CalculateEnemyCenterPos() const { return mBattleStarted ? CenterOf(mEnemySoldiers) : Vector3(0); }
Vector3 BattleController::CalculateKnightCenterPos() const { return mBattleStarted ? CenterOf(mKnightSoldiers) : Vector3(0); }

// ---- start sequence ----

int32_t BattleController::StageLevel() const { return BattleSupport::Player().NextLevel(); }

void BattleController::BeginBattle() {
    if (mUnplayable) return;
    // An army of nobody must not march out: BattleStep would see the empty knight list on the
    // first step of the fight and call it lost.
    if (mKnightSoldiers.empty()) {
        BattleSupport::ShowTip(N_("no soldier for battle"));
        EventBus::Broadcast(MsgType::RECYCLE_HIDE);
        return;
    }
    DragDropController::IsActivated = false;
    // Closes the grid to new units from this moment, well before mBattleStarted, which waits for
    // the camera to arrive. TryBuySoldier tests this flag.
    mBattleBegun = true;
    BattleClock::Start();
    mSetUp->ReleaseCellBackgrounds();
    // Reset before the event below starts the sequence, so the award counts only kills of this
    // fight.
    mAwardGold = 0;
    EventBus::Broadcast(MsgType::AFTER_VS_BEGIN_BATTLE, true);
    BattleSupport::PlaySound(GlobalConstant::battle_start);
    BattleSupport::ReportMissionBegin(BattleSupport::Player().curLevelID + 1);
}

void BattleController::AfterVSBeginBattle(bool begin) {
    if (!begin) return;
    // A stage with a team time makes its enemies walk out first, and CheckLineUp later asks for
    // the camera move. Any other stage sends the camera off at once.
    if (mStageData && mStageData->TeamFightTime > 0) {
        StartRoutine(WalkingOutOneByOne());
        EventBus::Broadcast(MsgType::ENEMY_WALKING_OUT_CASTLE);
        BattleSupport::PlaySound(GlobalConstant::walkInLine, true);
        CheckEnemyReady = true;
    } else {
        EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    }
}

// Sends the enemies out in groups of one per gate, with kGroupDelay between groups. With 3 gates,
// units 0 to 2 leave together, the routine waits, then 3 to 5 follow. With no gates there is no
// wait and all leave at once.
engine::Routine BattleController::WalkingOutOneByOne() {
    const int gates = static_cast<int>(mSetUp->enemyBornPos().size());
    for (size_t i = 0; i < mEnemySoldiers.size(); ++i) {
        if (gates > 0 && i > 0 && i % static_cast<size_t>(gates) == 0) co_await engine::WaitForSeconds(EnemyWalkOut::kGroupDelay);
        // The size is tested again because the wait above suspends the routine after the loop
        // condition was checked, and the list can shrink meanwhile.
        if (i < mEnemySoldiers.size()) mEnemySoldiers[i]->WalkingOutCastle();
    }
}

// Polled by BattleStep each frame while CheckEnemyReady is set. One enemy still being born,
// walking or in Dismiss ends the check for this frame. Once all stand, the flag is cleared first,
// so the team skills and the camera move are triggered a single time.
void BattleController::CheckLineUp() {
    IsAllEnemyStand = true;
    for (SoldierController* e : mEnemySoldiers) {
        // An enemy that was not born in the castle stands in its formation from the start.
        const auto s = e->State;
        if (s == SoldierController::EnemyState::Born || s == SoldierController::EnemyState::WalkingOut ||
            s == SoldierController::EnemyState::Dismiss) {
            IsAllEnemyStand = false;
            return;
        }
    }
    CheckEnemyReady = false;
    BattleSupport::StopSound(GlobalConstant::walkInLine_off);
    for (size_t i = 0; i < mEnemySoldiers.size(); ++i) mEnemySoldiers[i]->LaunchTeamSkill();
    // TeamFightTime serves twice: above zero it selects the walk-out in AfterVSBeginBattle, and
    // here it is the pause between the team skills and the camera move.
    const float wait = mStageData ? mStageData->TeamFightTime : 0.0f;
    if (wait > 0) tolvane::GameCoroutine::DelayedCall([] { EventBus::Broadcast(MsgType::CAMERA_START_MOVE); }, wait);
    else EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
}

// Called when the camera arrives. Dragging, off since BeginBattle, is switched on again, now to
// pan the camera. mBattleStarted is set last, so the end test and the centre queries begin once
// both armies are enabled.
void BattleController::Fight() {
    DragDropController::IsActivated = true;
    mCloseMergeTouch = true;
    for (size_t i = 0; i < mEnemySoldiers.size(); ++i) mEnemySoldiers[i]->EnableSoldier();
    for (size_t i = 0; i < mKnightSoldiers.size(); ++i) mKnightSoldiers[i]->EnableSoldier();
    mBattleStarted = true;
}

// ---- battle loop and end ----

void BattleController::Update() {
    BattleStep();
    // The mouse wheel pans the camera during the fight as a drag does: a turn away from the
    // player looks further towards the castle.
    if (const float turns = engine::Input::scrollDelta(); turns != 0 && mCloseMergeTouch)
        OnDeltaDraging(Vector3(0, -turns * kWheelPixels, 0));
}

// The line-up check, the end test and the delayed result run in this order in one step. EndGame
// clears mBattleStarted, so the end test cannot fire again while the result waits.
void BattleController::BattleStep() {
    if (CheckEnemyReady) CheckLineUp();
    if (mBattleStarted) {
        // The knights are tested first, so if both sides are empty in the same step the battle
        // counts as lost.
        if (mKnightSoldiers.empty()) {
            for (size_t i = 0; i < mEnemySoldiers.size(); ++i) mEnemySoldiers[i]->PlayVictoryAction();
            EndGame(false);
        } else if (mEnemySoldiers.empty()) {
            for (size_t i = 0; i < mKnightSoldiers.size(); ++i) mKnightSoldiers[i]->PlayVictoryAction();
            EndGame(true);
        }
    }
    // Waits in real time, so the victory action can play before the end events go out. Clearing
    // mEndFlag afterwards makes them go out once per battle.
    if (mEndFlag != BattleEnd::None && BattleClock::RealSince(mCheckEndGameTime) > GlobalConstant::VictoryTime) {
        EventBus::Broadcast(mEndFlag == BattleEnd::Win ? MsgType::BATTLE_WIN : MsgType::BATTLE_LOSE, mAwardGold);
        EventBus::Broadcast(MsgType::BATTLE_END_AD, BattleSupport::Player().curLevelID);
        mCheckEndGameTime = 0;
        mEndFlag = BattleEnd::None;
    }
}

// Settles the result at once: input off, fight flag off, sounds stopped, progress and owed gold
// saved. Only the end events wait, sent by BattleStep when VictoryTime has passed. The gold is
// owed after a defeat as well as a win.
void BattleController::EndGame(bool win) {
    EventBus::Broadcast(MsgType::AFTER_VS_BEGIN_BATTLE, false);
    mCloseMergeTouch = false;
    DragDropController::IsActivated = false;
    mBattleStarted = false;
    mCheckEndGameTime = BattleClock::RealNs();
    BattleSupport::StopSound(GlobalConstant::battle_kill_off);
    BattleSupport::StopSound(GlobalConstant::battle_bgm_off);
    // Read before IncreaseLevel changes the player's level, so the completion report names the
    // stage just fought, the same number BeginBattle reported.
    const int32_t stage = BattleSupport::Player().curLevelID + 1;
    if (win) {
        BattleSupport::PlaySound(GlobalConstant::battle_win);
        mEndFlag = BattleEnd::Win;
        BattleSupport::ReportMissionCompleted(stage);
        BattleSupport::Player().IncreaseLevel();
        if (mStageData) BattleSupport::Player().UnlockArmyCells(mStageData->UnlockGridIndex);
        // The win and the gold it is owed are one save: a game closed before the end panel pays
        // still gets the gold at its next start.
        BattleSupport::Player().OweBattleGold(mAwardGold);
        BattleSupport::SavePlayer();
        BattleSupport::ReportAccountLevel(BattleSupport::Player().curLevelID);
    } else {
        BattleSupport::ReportMissionFailed(stage);
        BattleSupport::PlaySound(GlobalConstant::battle_lose);
        mEndFlag = BattleEnd::Lost;
        BattleSupport::Player().OweBattleGold(mAwardGold);
        BattleSupport::SavePlayer();
    }
}

void BattleController::PlayKillSound() {
    // The first kill starts the sound and later ones find the flag set, so a run of kills does not
    // start it again. EndGame stops it.
    if (IsPlayKillSound) return;
    IsPlayKillSound = true;
    BattleSupport::PlaySound(GlobalConstant::battle_kill, true);
}

// ---- area attacks ----

const std::vector<SoldierController*>& BattleController::AreaTargets(const AttackAreaParam& p) const {
    // IsEnemy is the attacker's side and IsBuffForEnemy says whether the effect is aimed at its
    // opponents. An enemy's attack with the flag set therefore hits the knights; with it clear,
    // the same enemy's area reaches its own side.
    return p.IsBuffForEnemy ? GetOtherSideList(p.IsEnemy) : GetSelfSideList(p.IsEnemy);
}

bool BattleController::CheckFallingDown(int64_t strikeID) const { return strikeID > 0 && mStageData && mStageData->FallingDown > 0; }

// Applies one area effect to one unit. Against opponents it takes damage less the target's current
// defence, so 50 against 20 removes 30, then adds the buffs and starts the strike reaction. On the
// attacker's own side only the buffs are applied, with no damage.
void BattleController::HitTarget(SoldierController* t, const Vector3& centre, float radius, const AttackAreaParam& p) {
    if (p.IsBuffForEnemy) {
        t->ReduceHp(static_cast<float>(p.damage - t->stats().CurDef));
        if (t->buffMgr()) t->buffMgr()->AddMoreBuff(p.buffList(), p.atk);
        // A strike ID of 0 or less means no strike record; StrikeJumpBegin is still called, with a
        // null record.
        const StrikeJumpDefine* strike = p.strikeID > 0 ? BattleSupport::StrikeJump(p.strikeID) : nullptr;
        t->StrikeJumpBegin(centre, radius, strike, CheckFallingDown(p.strikeID));
    } else if (t->buffMgr()) {
        t->buffMgr()->AddMoreBuff(p.buffList(), p.atk);
    }
}

void BattleController::AttackEnemyInCircle(Vector3 centre, float radius, AttackAreaParam p) {
    // IsDead is read as each target's turn comes, not when the copy is made, so a unit killed by
    // an earlier hit of the same area is skipped.
    const std::vector<SoldierController*> targets = AreaTargets(p);  // a copy: hits may change the list
    for (SoldierController* t : targets)
        if (!t->IsDead && AttackArea::InCircle(centre, radius, t->transform().position())) HitTarget(t, centre, radius, p);
}

// The vector packs two numbers: x is the radius and y the angle of the sector, while the facing
// comes from the parameter's soldierAngle.
void BattleController::AttackEnemyInSector(Vector3 centre, Vector2 ra, AttackAreaParam p) {
    const std::vector<SoldierController*> targets = AreaTargets(p);
    for (SoldierController* t : targets)
        if (!t->IsDead && AttackArea::InSector(centre, ra.x, ra.y, p.soldierAngle, t->transform().position())) HitTarget(t, centre, ra.x, p);
}

// Here x is the length and y the width. HitTarget expects a radius for the strike reaction and is
// given the length.
void BattleController::AttackEnemyInRectangle(Vector3 centre, Vector2 lw, AttackAreaParam p) {
    const std::vector<SoldierController*> targets = AreaTargets(p);
    for (SoldierController* t : targets)
        if (!t->IsDead && AttackArea::InRectangle(centre, lw.x, lw.y, t->transform().position())) HitTarget(t, centre, lw.x, p);
}

// ---- placement gestures ----

bool BattleController::IsDragActivated() { return DragDropController::IsActivated; }

void BattleController::OnDragStart(const Vector3& p) { mGestures->OnDragStart(p); }
void BattleController::OnDraging(const Vector3& p) { mGestures->OnDraging(p); }
void BattleController::OnDeltaDraging(const Vector3& d) { mGestures->OnDeltaDraging(d); }
void BattleController::OnDragEnd(const Vector3& p) { mGestures->OnDragEnd(p); }
void BattleController::AddDragUIArmy(CampSoldierCellController* copy) { mGestures->AddDragUIArmy(copy); }
void BattleController::ShowCanMergeCell(int64_t soldierID, int ownIndex) { mGestures->ShowCanMergeCell(soldierID, ownIndex); }
void BattleController::RecoverAllCell() { mGestures->RecoverAllCell(); }
AllyController* BattleController::dragAlly() const { return mGestures->dragAlly(); }
CampSoldierCellController* BattleController::dragUIArmy() const { return mGestures->dragUIArmy(); }
int BattleController::mergeEffectCount() const { return mGestures->mergeEffectCount(); }

void BattleController::ShowCellBackground(int index, bool locked) { mSetUp->ShowCellBackground(index, locked); }

GameObject* BattleController::EffectTemplate(size_t which) const {
    // Covers an index past the list, including any call before Awake has filled it, and a load
    // still running.
    if (which >= mEffectLoads.size() || !mEffectLoads[which]->isDone()) return nullptr;
    return mEffectLoads[which]->asset();
}

// ---- tear-down ----

void BattleController::DestroyBattle() {
    mSetUp->ClearFormation();
    knightSpawn.Reset();
    enemyArmySpawn.Reset();
    mSetUp->ReleaseCellBackgrounds();
    mSetUp->ForgetRecycleArea();
    ReleaseSoldiers();
    mSummons->Clear();
    mSetUp->DestroyCells();
    engine::SceneManager::LoadScene(GlobalConstant::Scene_main_city);
}

void BattleController::OnDestroy() {
    // Runs however the scene ends, also when DestroyBattle was never called. The listeners go
    // first, so no event reaches the controller while the rest is taken down.
    mEvents.Clear();
    // Undoes the hold or start of the battle clock, and the next line the random stream, both of
    // which Awake opened for this scene alone.
    BattleClock::Release();
    engine::Random::EndStream();
    engine::FocusNavigator::RemoveRegion(mCursor.get());
    ReleaseSoldiers();  // units destroyed after the battle must not call it
    if (auto* drag = GetComponent<DragDropController>()) drag->ClearAll();
}
