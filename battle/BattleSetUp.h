// The battle's set-up on its first frame: the ally cells and their backgrounds on the grid, the
// recycle area, the saved army on its cells, the stage's enemy formation and its enemies. The
// battle controller owns one, runs it from its Start and asks it for what it built.
#pragma once

#include "battle/EnemyFormation.h"
#include "battle/KnightGrid.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <array>
#include <string>
#include <vector>

class AllyController;
class BattleController;
class BattleStageDefine;
class EnemyArmyDefine;

class BattleSetUp {
public:
    using AllyCells = std::array<engine::Ref<AllyController>, KnightGrid::kCellCount>;

    explicit BattleSetUp(BattleController& battle) : mBattle(battle) {}

    /// The castle gates the enemies walk out of, for a stage with a team fight (TeamFightTime > 0),
    /// from its EnemyBornPos texts; a text that is not "x;y;z" is logged and left out.
    void ReadBornPoints(const BattleStageDefine* stage);
    /// An ally cell for every grid cell, a background under each (locked cells in their locked
    /// look) and the hidden recycle area.
    void CreateKnightFormationBg();
    /// The saved army on its cells; a unit the tables do not know is logged and left out.
    void LoadKnightFormation();
    /// The stage's formation file; past the fixed stages, one drawn from the random stage's list.
    void LoadEnemyFormation();
    /// Every enemy of the formation on the ground at its place (or at its gate, to walk out),
    /// switched off and on its side's list; walkers of one gate share the column they stop at.
    void SpawnAllEnemies();

    AllyController* AllyCell(int index) const;
    const AllyCells& allyCells() const { return mAllyCells; }
    engine::GameObject* KnightGridBg(int index) const;
    engine::GameObject* RecycleArea() const { return mRecycleArea.Get(); }
    /// A cell background in its usable or its locked look.
    void ShowCellBackground(int index, bool locked);
    const EnemyFormation& enemyFormation() const { return mEnemyGrid; }
    /// The formation file the stage names (empty: the stage has no enemies).
    const std::string& enemyFormationName() const { return mEnemyFormationName; }
    const std::vector<engine::Vector3>& enemyBornPos() const { return mEnemyBornPos; }

    // Tear-down, in the order the battle's end takes it.
    void ClearFormation() { mEnemyGrid.Clear(); }
    /// The cell backgrounds go, with their parent's reference (the fight begins, or the battle ends).
    void ReleaseCellBackgrounds();
    void ForgetRecycleArea() { mRecycleArea.Reset(); }
    void DestroyCells();

private:
    void CreatePlacedCell(int index);
    void CreateRecycleArea();
    bool SpawnOneEnemy(const engine::Vector3& probe, const EnemyArmyDefine& record, const engine::Vector3& born);
    engine::Vector3 GetEnemyBornPos(int k) const;

    BattleController& mBattle;
    AllyCells mAllyCells{};
    std::array<engine::Ref<engine::GameObject>, KnightGrid::kCellCount> mKnightGridBgs{};
    engine::Ref<engine::GameObject> mRecycleArea;
    EnemyFormation mEnemyGrid;
    std::string mEnemyFormationName;
    std::vector<engine::Vector3> mEnemyBornPos;
};
