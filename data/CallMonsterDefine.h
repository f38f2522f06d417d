// One row of the summon table: monsters called onto the field by a skill.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class CallMonsterDefine {
public:
    static constexpr TableId kTable = TableId::CallMonster;
    static constexpr const char* kTableName = "CallMonster";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // summon ID
    std::string ModelPrefab;                    // monster model resource name
    std::string MonsterName;                    // display name
    std::int32_t CallType = 0;                  // placement mode of the monsters
    std::int32_t CallCount = 0;                 // number of monsters
    std::vector<float> CallOffsetPos;           // placement offset
    float CallRadius = 0;                       // placement radius
    std::int32_t MonsterStandType = 0;          // stand rule of the monsters
    std::string CallEffect;                     // effect played at each monster
    float EffectDuring = 0;                     // lifetime of that effect, seconds
    float HpBarHeight = 0;                      // health bar height above the model
    float ModelCenter = 0;                      // height of the model's centre
    float ModelR = 0;                           // body radius
    float LiveTime = 0;                         // seconds the monster lives
    std::int32_t MaxHp = 0;                     // hit points
    std::int32_t Atk = 0;                       // attack
    std::int32_t Def = 0;                       // defence
    float AttackRange = 0;                      // attack range
    float AttackSpeed = 0;                      // attack speed
    float MoveSpeed = 0;                        // movement speed
    std::int64_t SkillID = 0;                   // `ArmySkillDefine` ID
    std::string AnimPreName;                    // animation name prefix
    float ScaleNum = 0;                         // model scale

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = CallMonsterDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("ModelPrefab", &R::ModelPrefab),
            Field("MonsterName", &R::MonsterName),
            Field("CallType", &R::CallType),
            Field("CallCount", &R::CallCount),
            Field("CallOffsetPos", &R::CallOffsetPos),
            Field("CallRadius", &R::CallRadius),
            Field("MonsterStandType", &R::MonsterStandType),
            Field("CallEffect", &R::CallEffect),
            Field("EffectDuring", &R::EffectDuring),
            Field("HpBarHeight", &R::HpBarHeight),
            Field("ModelCenter", &R::ModelCenter),
            Field("ModelR", &R::ModelR),
            Field("LiveTime", &R::LiveTime),
            Field("MaxHp", &R::MaxHp),
            Field("Atk", &R::Atk),
            Field("Def", &R::Def),
            Field("AttackRange", &R::AttackRange),
            Field("AttackSpeed", &R::AttackSpeed),
            Field("MoveSpeed", &R::MoveSpeed),
            Field("SkillID", &R::SkillID, TableId::ArmySkill),
            Field("AnimPreName", &R::AnimPreName),
            Field("ScaleNum", &R::ScaleNum),
        };
    }
};
