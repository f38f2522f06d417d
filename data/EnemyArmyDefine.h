// One row of the enemy table: an enemy unit's model and stats.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class EnemyArmyDefine {
public:
    static constexpr TableId kTable = TableId::EnemyArmy;
    static constexpr const char* kTableName = "EnemyArmy";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // enemy unit ID
    std::string ModelPrefab;                    // model resource name
    std::string EnemyName;                      // display name
    std::int32_t SoldierKind = 0;               // a value of `SoldierKindType`
    float HpBarHeight = 0;                      // health bar height above the model
    float ModelCenter = 0;                      // height of the model's centre
    float ModelR = 0;                           // body radius
    std::int32_t TeamSkillID = 0;               // team skill of the enemy
    std::string Icon;                           // icon sprite name
    std::int32_t MaxHp = 0;                     // hit points
    std::int32_t Atk = 0;                       // attack
    std::int32_t Def = 0;                       // defence
    float EyeRange = 0;                         // sight range
    float AttackRange = 0;                      // attack range
    float AttackSpeed = 0;                      // attack speed
    float MoveSpeed = 0;                        // movement speed
    std::int64_t SkillID = 0;                   // `ArmySkillDefine` ID
    std::int32_t KillMoney = 0;                 // gold paid when killed
    std::string AnimPreName;                    // animation name prefix
    float BulletFlyHeight = 0;                  // arc height of its projectiles
    float ScaleNum = 0;                         // model scale

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = EnemyArmyDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("ModelPrefab", &R::ModelPrefab),
            Field("EnemyName", &R::EnemyName),
            Field("SoldierKind", &R::SoldierKind),
            Field("HpBarHeight", &R::HpBarHeight),
            Field("ModelCenter", &R::ModelCenter),
            Field("ModelR", &R::ModelR),
            Field("TeamSkillID", &R::TeamSkillID, TableId::ArmySkill),
            Field("Icon", &R::Icon),
            Field("MaxHp", &R::MaxHp),
            Field("Atk", &R::Atk),
            Field("Def", &R::Def),
            Field("EyeRange", &R::EyeRange),
            Field("AttackRange", &R::AttackRange),
            Field("AttackSpeed", &R::AttackSpeed),
            Field("MoveSpeed", &R::MoveSpeed),
            Field("SkillID", &R::SkillID, TableId::ArmySkill),
            Field("KillMoney", &R::KillMoney),
            Field("AnimPreName", &R::AnimPreName),
            Field("BulletFlyHeight", &R::BulletFlyHeight),
            Field("ScaleNum", &R::ScaleNum),
        };
    }
};
