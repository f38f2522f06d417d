// The value record of one unit's table stats, filled from a player, enemy or summon record.
#pragma once

#include <cstdint>
#include <string>

class EnemyArmyDefine;
class KnightArmyDefine;
class CallMonsterDefine;

/// Kind of a unit; the skill filters of the unit kinds compare these values.
enum class SoldierKindType : std::int32_t {
    None = 0,  ///< summoned monsters
    Infantry = 1,
    Archer = 2,
    Spearman = 3,
    Catapult = 4,
    Mage = 5,
    HeavyInfantry = 6,
    Cavalry = 7,
    MAX = 8,  ///< count, never a unit's kind
};

/// Copied whole into a unit and out of it; nothing here changes during a battle.
class SoldierData {
public:
    bool isEnemy = false;
    std::int32_t atk = 0;
    std::int32_t def = 0;
    float attackSpeed = 0;   ///< seconds between archer shots
    float moveSpeed = 0;     ///< base speed of the navigation agent
    float attackRange = 0;   ///< melee reach, the agent's stopping distance
    std::int64_t skillID = 0;      ///< ordinary skill, 0 = none
    std::int64_t teamSkillID = 0;  ///< skill cast once the enemy army stands in line, 0 = none
    std::int32_t maxHp = 0;
    std::int32_t killMoney = 0;
    std::int32_t recycleMoney = 0;
    std::int64_t levelUpID = 0;    ///< unit made by merging two of these
    std::int32_t armyNum = 1;      ///< figures per formation cell
    std::int64_t soldierID = 0;
    std::string nameAlise;         ///< prefix of every animation clip name
    float arrowFlyHeight = 0;
    float hpBarHeight = 0;
    float modelCenter = 0;
    float modelR = 0;
    float originScale = 1;         ///< uniform base scale of the model
    SoldierKindType kind = SoldierKindType::None;
    float eyeRange = 0;            ///< sight distance while marching

    /// Stats of an enemy unit.
    static SoldierData EnemyArmyData(const EnemyArmyDefine& d);
    /// Stats of one of the player's units.
    static SoldierData PlayerArmyData(const KnightArmyDefine& d);
    /// Stats of a summoned monster; it fights for the enemy when isEnemySlave is set.
    static SoldierData MonsterArmyData(const CallMonsterDefine& d, bool isEnemySlave);
};
