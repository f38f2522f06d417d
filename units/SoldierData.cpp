/*
 * Turns table records of three kinds into the one SoldierData layout the units use. Each factory
 * lets CommonStats copy the fields the records share, then sets the rest itself, writing a neutral
 * value where its kind of unit has no such stat.
 */
#include "units/SoldierData.h"

#include "data/CallMonsterDefine.h"
#include "data/EnemyArmyDefine.h"
#include "data/KnightArmyDefine.h"

namespace {
// The stats every unit record carries under the same names.
template <class Define>
SoldierData CommonStats(const Define& d, bool isEnemy) {
    SoldierData s;
    s.isEnemy = isEnemy;
    s.atk = d.Atk;
    s.def = d.Def;
    s.attackSpeed = d.AttackSpeed;
    s.moveSpeed = d.MoveSpeed;
    s.attackRange = d.AttackRange;
    s.skillID = d.SkillID;
    s.maxHp = d.MaxHp;
    s.soldierID = d.ID;
    s.nameAlise = d.AnimPreName;
    s.hpBarHeight = d.HpBarHeight;
    s.modelCenter = d.ModelCenter;
    s.modelR = d.ModelR;
    s.originScale = d.ScaleNum;
    return s;
}
}  // namespace

SoldierData SoldierData::EnemyArmyData(const EnemyArmyDefine& d) {
    SoldierData s = CommonStats(d, true);
    s.teamSkillID = d.TeamSkillID;
    s.killMoney = d.KillMoney;
    s.recycleMoney = 0;
    s.levelUpID = 0;
    s.armyNum = 1;
    s.arrowFlyHeight = d.BulletFlyHeight;
    // The cast checks nothing, so the table number has to be one of the SoldierKindType values.
    s.kind = static_cast<SoldierKindType>(d.SoldierKind);
    s.eyeRange = d.EyeRange;
    return s;
}

SoldierData SoldierData::PlayerArmyData(const KnightArmyDefine& d) {
    SoldierData s = CommonStats(d, false);
    s.teamSkillID = 0;
    s.killMoney = 0;
    s.recycleMoney = d.RecycleMoney;
    s.levelUpID = d.LevelUpId;
    // Only player records supply this number; the enemy and monster factories fix it at 1.
    s.armyNum = d.ArmyNum;
    s.arrowFlyHeight = d.BulletFlyHeight;
    s.kind = static_cast<SoldierKindType>(d.SoldierKind);
    s.eyeRange = d.EyeRange;
    return s;
}

SoldierData SoldierData::MonsterArmyData(const CallMonsterDefine& d, bool isEnemySlave) {
    SoldierData s = CommonStats(d, isEnemySlave);
    s.teamSkillID = 0;
    s.killMoney = 0;
    s.recycleMoney = 0;
    s.levelUpID = 0;
    s.armyNum = 1;
    s.arrowFlyHeight = 0;
    s.kind = SoldierKindType::None;
    // Sight accepts only enemies nearer than eyeRange, so at 0 a monster finds nobody that way.
    s.eyeRange = 0;
    return s;
}
