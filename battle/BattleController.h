// The driver of one battle scene: grids, spawning, the start sequence, the battle loop and its end.
#pragma once

#include "battle/EnemyFormation.h"
#include "battle/KnightGrid.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSubscriptions.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Resources.h"
#include "units/IBattleField.h"
#include "units/SoldierData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AllyController;
class ArmyGestures;
class GridCursor;
class MonsterSummons;
class BattleSetUp;
class DragDropController;
class AttackAreaParam;
class CallMonsterDefine;
class MonsterController;
class CampSoldierCellController;
class BattleStageDefine;
class EnemyArmyDefine;
class KnightArmyDefine;
class SoldierController;

class BattleController : public engine::Behaviour, public IBattleField {
    ENGINE_COMPONENT(BattleController)
public:
    enum class BattleEnd { None = 0, Win = 1, Lost = 2 };

    static constexpr float mEnemyGridScaleSize = 1.8f;
    static constexpr float mKnightGridScaleSize = 4.0f;
    static constexpr float mSoldierY = 10.0f;
    static constexpr int mGridSize = KnightGrid::kSize;

    // Set in the scene.
    /// Resource paths of the cell background materials: a usable cell, a locked cell.
    std::string mat_normal = "Materials/Battle/FormationBg";
    std::string mat_Unlcok = "Materials/Battle/FormationBgLocked";
    engine::Ref<engine::GameObject> knightSpawn;
    engine::Ref<engine::GameObject> knightCellBgTran;
    engine::Ref<engine::GameObject> enemyArmySpawn;

    static void Fields(engine::FieldList<BattleController>& f) {
        f.Add("mat_normal", &BattleController::mat_normal, "material of a usable cell background")
            .Add("mat_Unlcok", &BattleController::mat_Unlcok, "material of a locked cell background")
            .Add("knightSpawn", &BattleController::knightSpawn, "parent of the ally cells")
            .Add("knightCellBgTran", &BattleController::knightCellBgTran, "parent of the cell backgrounds; its X is the grid's start")
            .Add("enemyArmySpawn", &BattleController::enemyArmySpawn, "parent and origin of the enemy army");
    }

    BattleController();
    ~BattleController() override;

    // Unit lists and queries.
    // The side lists change only when a unit joins or leaves (SoldierController::JoinBattle, LeaveBattle).
    const std::vector<SoldierController*>& GetEnemyArmy() const { return mEnemySoldiers; }
    const std::vector<SoldierController*>& GetKnightArmy() const { return mKnightSoldiers; }
    const std::vector<SoldierController*>& GetOtherSideList(bool isEnemy) const override { return isEnemy ? mKnightSoldiers : mEnemySoldiers; }
    const std::vector<SoldierController*>& GetSelfSideList(bool isEnemy) const { return isEnemy ? mEnemySoldiers : mKnightSoldiers; }
    void AddSoldier(SoldierController* unit) override;
    void RemoveSoldier(SoldierController* unit, int32_t killMoney) override;
    void BattlePowerStatus();
    engine::Vector3 GetFirstKnightPos() const override;
    engine::Vector3 GetEndKnightPos() const override;
    engine::Vector3 GetFirstEnemyPos() const override;
    engine::Vector3 GetEndEnemyPos() const override;
    engine::Vector3 CalculateEnemyCenterPos() const override;
    engine::Vector3 CalculateKnightCenterPos() const override;
    std::int32_t StageLevel() const override;
    bool IsFightStarted() const override { return mBattleStarted; }

    // Grid.
    bool PlaceSoldier(int index, const KnightArmyDefine& record);
    engine::Vector3 GridIndexToPosition(int index) const { return mGrid.GridIndexToPosition(index); }
    int PositionToGridIndex(const engine::Vector3& p) const { return mGrid.PositionToGridIndex(p); }
    bool PosInGrid(const engine::Vector3& p) const { return mGrid.PosInGrid(p); }
    bool PosInRecycleGrid(const engine::Vector3& p) const;
    AllyController* AllyCell(int index) const;
    engine::GameObject* KnightGridBg(int index) const;
    engine::GameObject* RecycleArea() const;
    /// A cell background in its usable or its locked look.
    void ShowCellBackground(int index, bool locked);
    /// A loaded effect template (0 merge prompt, 1 level-up, 2 creation), or nullptr while it loads.
    engine::GameObject* EffectTemplate(size_t which) const;
    const KnightGrid& grid() const { return mGrid; }

    // Event handlers.
    void BeginBattle();
    void AfterVSBeginBattle(bool begin);
    void Fight();
    void BuySoldier(int64_t soldierID, int32_t index);
    /// Places a unit on an empty unlocked cell and saves it; false (nothing changes) otherwise.
    bool TryBuySoldier(int64_t soldierID, int32_t index);
    void AttackEnemyInCircle(engine::Vector3 centre, float radius, AttackAreaParam param);
    void AttackEnemyInSector(engine::Vector3 centre, engine::Vector2 radiusAngle, AttackAreaParam param);
    void AttackEnemyInRectangle(engine::Vector3 centre, engine::Vector2 lengthWidth, AttackAreaParam param);
    void RecordCampPanelHeight(float h) { mCampHeight = h; }
    void CloseCamp() { mCampHeight = 0; }
    float campHeight() const { return mCampHeight; }

    // The placement gestures (from the drag source), screen pixels; ArmyGestures carries them out.
    void OnDragStart(const engine::Vector3& p);
    void OnDraging(const engine::Vector3& p);
    /// During the fight a finger pans the camera (ArmyGestures::kDragSpeed world units per pixel).
    void OnDeltaDraging(const engine::Vector3& d);
    void OnDragEnd(const engine::Vector3& p);
    /// The camp's copy of a unit under the finger becomes the dragged unit.
    void AddDragUIArmy(CampSoldierCellController* copy);
    /// Merge prompts on every other cell holding `soldierID` that can merge.
    void ShowCanMergeCell(int64_t soldierID, int ownIndex);
    /// Cell backgrounds back to their lock look; merge prompts gone.
    void RecoverAllCell();
    AllyController* dragAlly() const;
    CampSoldierCellController* dragUIArmy() const;
    int mergeEffectCount() const;
    /// The keys' and pads' cursor on the grid.
    GridCursor& gridCursor() const { return *mCursor; }
    void PlayUnlockGridFx();
    void PlayKillSound();
    void DestroyBattle();
    /// Listener of CALL_MONSTER: summons the record's monsters for the summoner's side, or lets the
    /// summoner share a monster of its type already on the field (call type above 0, one monster).
    void CallMonster(int64_t monsterID, int32_t fatherInstanceID, SoldierData fatherData, engine::Vector3 masterPos);
    /// A summoner died: its monsters that have no summoner left die with it.
    void RemoveMonsterSlave(int64_t fatherID, int32_t fatherInstanceID, SoldierKindType fatherKind);
    const std::vector<MonsterController*>& monsters() const;

    /// One frame's battle step: the line-up wait, the end test and the delayed end events.
    void BattleStep();
    void EndGame(bool win);

    // State, for the screen, the tests and the auto player.
    const BattleStageDefine* stageData() const { return mStageData; }
    bool battleStarted() const { return mBattleStarted; }
    /// The battle button was taken: from the march out on, the field is closed to new units.
    bool battleBegun() const { return mBattleBegun; }
    BattleEnd endFlag() const { return mEndFlag; }
    int32_t awardGold() const { return mAwardGold; }
    bool checkEnemyReady() const { return CheckEnemyReady; }
    bool closeMergeTouch() const { return mCloseMergeTouch; }
    const std::vector<engine::Vector3>& enemyBornPos() const;
    const EnemyFormation& enemyFormation() const;
    /// Set once the first frame's set-up has run.
    bool isReady() const { return mReady; }

    /// Placement gestures are on (the drag source's switch).
    static bool IsDragActivated();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RegisterListeners();
    void ChechMergeSolider();
    engine::Routine WalkingOutOneByOne();
    /// A stage whose enemies cannot be read: the error stays up this long, then the town loads.
    static constexpr float kUnplayableSeconds = 3.0f;
    engine::Routine BackToTownUnplayed();
    void CheckLineUp();
    bool CheckFallingDown(int64_t strikeID) const;
    void HitTarget(SoldierController* target, const engine::Vector3& centre, float radius, const AttackAreaParam& p);
    const std::vector<SoldierController*>& AreaTargets(const AttackAreaParam& p) const;
    /// Empties both lists, telling each unit it is off them (the battle ends before its units).
    void ReleaseSoldiers();
    /// A dead unit's monsters without a summoner left die; a dead monster leaves the monster list.
    void RemoveDeadFromMonsters(SoldierController* unit);

    KnightGrid mGrid;
    bool mBattleStarted = false;
    bool mBattleBegun = false;
    bool mReady = false;
    bool mUnplayable = false;  // no enemy could be read: the battle cannot be fought, nor won
    engine::EventSubscriptions mEvents;
    bool mCloseMergeTouch = false;
    std::vector<SoldierController*> mKnightSoldiers;
    std::vector<SoldierController*> mEnemySoldiers;
    float mCampHeight = 0;
    std::unique_ptr<ArmyGestures> mGestures;
    std::unique_ptr<GridCursor> mCursor;
    std::unique_ptr<MonsterSummons> mSummons;
    std::unique_ptr<BattleSetUp> mSetUp;
    /// Finger pixels one turn of the mouse wheel stands for when it pans the camera.
    static constexpr float kWheelPixels = 40.0f;
    int32_t mAwardGold = 0;
    int64_t mCheckEndGameTime = 0;  // BattleClock::RealNs()
    BattleEnd mEndFlag = BattleEnd::None;
    std::vector<std::shared_ptr<engine::ResourceRequest>> mEffectLoads;  // merge prompt, level-up, creation
    bool CheckEnemyReady = false;
    bool IsAllEnemyStand = true;
    bool IsPlayKillSound = false;
    const BattleStageDefine* mStageData = nullptr;
};
