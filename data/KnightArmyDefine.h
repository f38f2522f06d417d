// One row of the unit table: a player unit at one level of its merge chain.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class KnightArmyDefine {
public:
    static constexpr TableId kTable = TableId::KnightArmy;
    static constexpr const char* kTableName = "KnightArmy";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // player unit ID
    std::string ModelPrefab;                    // model resource name
    std::string SoldierName;                    // display name
    std::int32_t SoldierKind = 0;               // a value of `SoldierKindType`
    float HpBarHeight = 0;                      // health bar height above the model
    float ModelCenter = 0;                      // height of the model's centre
    float ModelR = 0;                           // body radius
    std::int32_t Rarity = 0;                    // card rarity
    std::int32_t QualityLv = 0;                 // quality level of the unit
    std::string Icon;                           // icon sprite name
    std::int32_t MaxHp = 0;                     // hit points
    std::int32_t Atk = 0;                       // attack
    std::int32_t Def = 0;                       // defence
    float EyeRange = 0;                         // sight range
    float AttackRange = 0;                      // attack range
    float AttackSpeed = 0;                      // attack speed
    float MoveSpeed = 0;                        // movement speed
    std::int64_t SkillID = 0;                   // `ArmySkillDefine` ID
    std::int32_t RecycleMoney = 0;              // gold returned when the unit is recycled
    std::int64_t LevelUpId = 0;                 // ID of the unit that two of these merge into
    std::int32_t ArmyNum = 0;                   // number of soldiers one formation cell of this unit holds
    std::string AnimPreName;                    // animation name prefix
    float BulletFlyHeight = 0;                  // arc height of its projectiles
    std::int32_t DisplayOrder = 0;              // sort key of the unit cards
    float ScaleNum = 0;                         // model scale
    std::string SoldierDesc;                    // description text

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = KnightArmyDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("ModelPrefab", &R::ModelPrefab),
            Field("SoldierName", &R::SoldierName),
            Field("SoldierKind", &R::SoldierKind),
            Field("HpBarHeight", &R::HpBarHeight),
            Field("ModelCenter", &R::ModelCenter),
            Field("ModelR", &R::ModelR),
            Field("Rarity", &R::Rarity),
            Field("QualityLv", &R::QualityLv),
            Field("Icon", &R::Icon),
            Field("MaxHp", &R::MaxHp),
            Field("Atk", &R::Atk),
            Field("Def", &R::Def),
            Field("EyeRange", &R::EyeRange),
            Field("AttackRange", &R::AttackRange),
            Field("AttackSpeed", &R::AttackSpeed),
            Field("MoveSpeed", &R::MoveSpeed),
            Field("SkillID", &R::SkillID, TableId::ArmySkill),
            Field("RecycleMoney", &R::RecycleMoney),
            Field("LevelUpId", &R::LevelUpId, TableId::KnightArmy),
            Field("ArmyNum", &R::ArmyNum),
            Field("AnimPreName", &R::AnimPreName),
            Field("BulletFlyHeight", &R::BulletFlyHeight),
            Field("DisplayOrder", &R::DisplayOrder),
            Field("ScaleNum", &R::ScaleNum),
            Field("SoldierDesc", &R::SoldierDesc),
        };
    }
};
