// The strength of an army as one number: what the autoplay lines and the balance report compare.
#pragma once

#include <cstdint>
#include <vector>

class EnemyFormation;
class PlayerFormationCell;
class TableData;

/// A soldier is worth sqrt(hit points x attack per second), so twice the hit points and twice the
/// attack make a soldier worth twice as much, and an army's worth is the sum over its soldiers.
/// Defence, range and skills are left out on purpose: the number tracks the tables' growth, it does
/// not predict a battle.
class ArmyValue {
public:
    /// One soldier; 0 when hit points or attack are not positive. An attack interval of 0 or less
    /// counts as one attack a second.
    static double Soldier(std::int32_t maxHp, std::int32_t atk, float attackInterval);
    /// A player unit by ID: its row's ArmyNum soldiers; 0 for an unknown ID.
    static double Knight(const TableData& tables, std::int64_t knightId);
    /// One enemy by ID (a formation cell holds one); 0 for an unknown ID.
    static double Enemy(const TableData& tables, std::int64_t enemyId);
    /// The player's formation grid, rounded.
    static std::int64_t Grid(const TableData& tables, const std::vector<PlayerFormationCell>& cells);
    /// An enemy formation, rounded.
    static std::int64_t Formation(const TableData& tables, const EnemyFormation& formation);
    /// A designed stage's enemy formation, loaded from its file; -1 (with the loader's error line)
    /// when the stage or its file is missing.
    static std::int64_t Stage(const TableData& tables, std::int64_t stageId);

    /// A boss: an enemy of the boss models ("Enemy_Boss_..."), a chief that leads its army.
    static bool Boss(const TableData& tables, std::int64_t enemyId);
    /// A boss stage: a designed stage whose enemy formation holds a boss. Such a stage is a step up
    /// in strength and the stage after it an easier one; false when the stage or its file is missing.
    static bool BossStage(const TableData& tables, std::int64_t stageId);
};
