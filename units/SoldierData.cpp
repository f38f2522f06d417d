#include "units/SoldierData.h"

#include "data/CallMonsterDefine.h"
#include "data/EnemyArmyDefine.h"
#include "data/KnightArmyDefine.h"

SoldierData SoldierData::EnemyArmyData(const EnemyArmyDefine& d) {
    SoldierData s;
    s.isEnemy = true;
    s.atk = d.Atk;
    s.def = d.Def;
    s.attackSpeed = d.AttackSpeed;
    s.moveSpeed = d.MoveSpeed;
    s.attackRange = d.AttackRange;
    s.skillID = d.SkillID;
    s.teamSkillID = d.TeamSkillID;
    s.maxHp = d.MaxHp;
    s.killMoney = d.KillMoney;
    s.recycleMoney = 0;
    s.levelUpID = 0;
    s.armyNum = 1;
    s.soldierID = d.ID;
    s.nameAlise = d.AnimPreName;
    s.arrowFlyHeight = d.BulletFlyHeight;
    s.hpBarHeight = d.HpBarHeight;
    s.modelCenter = d.ModelCenter;
    s.modelR = d.ModelR;
    s.originScale = d.ScaleNum;
    s.kind = static_cast<SoldierKindType>(d.SoldierKind);
    s.eyeRange = d.EyeRange;
    return s;
}

SoldierData SoldierData::PlayerArmyData(const KnightArmyDefine& d) {
    SoldierData s;
    s.isEnemy = false;
    s.atk = d.Atk;
    s.def = d.Def;
    s.attackSpeed = d.AttackSpeed;
    s.moveSpeed = d.MoveSpeed;
    s.attackRange = d.AttackRange;
    s.skillID = d.SkillID;
    s.teamSkillID = 0;
    s.maxHp = d.MaxHp;
    s.killMoney = 0;
    s.recycleMoney = d.RecycleMoney;
    s.levelUpID = d.LevelUpId;
    s.armyNum = d.ArmyNum;
    s.soldierID = d.ID;
    s.nameAlise = d.AnimPreName;
    s.arrowFlyHeight = d.BulletFlyHeight;
    s.hpBarHeight = d.HpBarHeight;
    s.modelCenter = d.ModelCenter;
    s.modelR = d.ModelR;
    s.originScale = d.ScaleNum;
    s.kind = static_cast<SoldierKindType>(d.SoldierKind);
    s.eyeRange = d.EyeRange;
    return s;
}

SoldierData SoldierData::MonsterArmyData(const CallMonsterDefine& d, bool isEnemySlave) {
    SoldierData s;
    s.isEnemy = isEnemySlave;
    s.atk = d.Atk;
    s.def = d.Def;
    s.attackSpeed = d.AttackSpeed;
    s.moveSpeed = d.MoveSpeed;
    s.attackRange = d.AttackRange;
    s.skillID = d.SkillID;
    s.teamSkillID = 0;
    s.maxHp = d.MaxHp;
    s.killMoney = 0;
    s.recycleMoney = 0;
    s.levelUpID = 0;
    s.armyNum = 1;
    s.soldierID = d.ID;
    s.nameAlise = d.AnimPreName;
    s.arrowFlyHeight = 0;
    s.hpBarHeight = d.HpBarHeight;
    s.modelCenter = d.ModelCenter;
    s.modelR = d.ModelR;
    s.originScale = d.ScaleNum;
    s.kind = SoldierKindType::None;
    s.eyeRange = 0;
    return s;
}
