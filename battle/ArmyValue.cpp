/*
 * Turns table rows into strength numbers, building from one soldier up to whole armies. A unit or
 * enemy ID is looked up and rated by its row, and the grid and formation sums add these ratings.
 * The stage queries load the enemy formation from its file on each call, so they cost more than
 * the others.
 */
#include "battle/ArmyValue.h"

#include "battle/EnemyFormation.h"
#include "data/PlayerFormationCell.h"
#include "data/TableData.h"

#include <algorithm>
#include <cmath>

double ArmyValue::Soldier(std::int32_t maxHp, std::int32_t atk, float attackInterval) {
    // This also keeps the root away from negative products. With 400 hit points, 50 attack and an
    // interval of 2, the result is sqrt(400 x 50 / 2) = 100.
    if (maxHp <= 0 || atk <= 0) return 0.0;
    const double interval = attackInterval > 0.0f ? attackInterval : 1.0;
    return std::sqrt(static_cast<double>(maxHp) * static_cast<double>(atk) / interval);
}

double ArmyValue::Knight(const TableData& tables, std::int64_t knightId) {
    static const KnightArmyDefine kNone{};
    // kNone is handed in as the fallback row, and comparing addresses tells an unknown ID from a
    // real row full of zeros.
    const KnightArmyDefine* row = tables.GetKnightArmyByID(knightId, &kNone);
    if (row == &kNone) return 0.0;
    return Soldier(row->MaxHp, row->Atk, row->AttackSpeed) * std::max(0, row->ArmyNum);
}

double ArmyValue::Enemy(const TableData& tables, std::int64_t enemyId) {
    static const EnemyArmyDefine kNone{};
    const EnemyArmyDefine* row = tables.GetEnemyArmyByID(enemyId, &kNone);
    if (row == &kNone) return 0.0;
    return Soldier(row->MaxHp, row->Atk, row->AttackSpeed);
}

std::int64_t ArmyValue::Grid(const TableData& tables, const std::vector<PlayerFormationCell>& cells) {
    double sum = 0.0;
    for (const auto& c : cells)
        if (c.armyID > 0) sum += Knight(tables, c.armyID);
    // Rounded once, after the sum: two units of 2.4 give 5, not 4.
    return std::llround(sum);
}

std::int64_t ArmyValue::Formation(const TableData& tables, const EnemyFormation& formation) {
    double sum = 0.0;
    for (const auto& row : formation.grid())
        for (std::int64_t id : row)
            if (id > 0) sum += Enemy(tables, id);
    return std::llround(sum);
}

std::int64_t ArmyValue::Stage(const TableData& tables, std::int64_t stageId) {
    const BattleStageDefine* stage = tables.GetBattleStageByID(stageId);
    EnemyFormation formation;
    // -1 keeps a stage that cannot be loaded apart from an empty formation, which is worth 0.
    if (!stage || !formation.Load(stage->FormationFileName)) return -1;
    return Formation(tables, formation);
}

bool ArmyValue::Boss(const TableData& tables, std::int64_t enemyId) {
    static const EnemyArmyDefine kNone{};
    const EnemyArmyDefine* row = tables.GetEnemyArmyByID(enemyId, &kNone);
    return row != &kNone && row->ModelPrefab.starts_with("Enemy_Boss_");
}

bool ArmyValue::BossStage(const TableData& tables, std::int64_t stageId) {
    const BattleStageDefine* stage = tables.GetBattleStageByID(stageId);
    EnemyFormation formation;
    if (!stage || !formation.Load(stage->FormationFileName)) return false;
    for (const auto& row : formation.grid())
        for (std::int64_t id : row)
            if (id > 0 && Boss(tables, id)) return true;
    return false;
}
