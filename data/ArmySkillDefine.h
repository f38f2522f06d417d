// One row of the skill table: a unit skill with its area, timing, effects, projectiles and buffs.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class ArmySkillDefine {
public:
    static constexpr TableId kTable = TableId::ArmySkill;
    static constexpr const char* kTableName = "ArmySkill";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // skill ID
    std::string SkillName;                      // display name
    std::string SkillIcon;                      // icon sprite name
    std::string SkillDesc;                      // description text shown on the unit card
    std::int32_t skillType = 0;                 // kind of skill
    std::int32_t SkillTargetType = 0;           // whom the skill affects
    std::int32_t AreaType = 0;                  // area shape, a value of `AttackAreaType`
    float AreaParam1 = 0;                       // first area size parameter
    float AreaParam2 = 0;                       // second area size parameter
    std::int64_t StrikeID = 0;                  // `StrikeJumpDefine` ID of the knock-back caused
    std::string SkillAction;                    // animation played by the caster
    float SkillDuring = 0;                      // duration in seconds
    float CoolTime = 0;                         // cool-down in seconds
    float DelayTime = 0;                        // delay before the skill takes effect, seconds
    std::int32_t LaunchNumber = 0;              // number of launches
    std::int32_t StopSkillType = 0;             // stop rule of the skill
    std::vector<std::string> SkillEffect;       // effect resource names
    std::vector<std::string> EffectAttach;      // attach point per effect
    std::vector<float> EffectAttachPos;         // attach offsets of the effects
    std::vector<std::string> SkillSound;        // sound names
    std::vector<float> EffectDuring;            // lifetime per effect, seconds
    std::int32_t DamageRate = 0;                // damage in percent of the caster's attack
    std::vector<std::int64_t> BulletIDs;        // `BulletDefine` IDs fired
    std::int64_t NextSkillID = 0;               // skill chained after this one (0 none)
    std::int32_t Movable = 0;                   // above 0: the caster walks during the skill at `MoveSpeed`
    float MoveSpeed = 0;                        // movement speed while the skill runs
    std::vector<std::int64_t> BuffIDs;          // `BuffDefine` IDs applied
    std::int64_t TrapID = 0;                    // `TrapDefine` ID laid
    std::int64_t CallID = 0;                    // `CallMonsterDefine` ID summoned

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = ArmySkillDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("SkillName", &R::SkillName),
            Field("SkillIcon", &R::SkillIcon),
            Field("SkillDesc", &R::SkillDesc),
            Field("skillType", &R::skillType),
            Field("SkillTargetType", &R::SkillTargetType),
            Field("AreaType", &R::AreaType),
            Field("AreaParam1", &R::AreaParam1),
            Field("AreaParam2", &R::AreaParam2),
            Field("StrikeID", &R::StrikeID, TableId::StrikeJump),
            Field("SkillAction", &R::SkillAction),
            Field("SkillDuring", &R::SkillDuring),
            Field("CoolTime", &R::CoolTime),
            Field("DelayTime", &R::DelayTime),
            Field("LaunchNumber", &R::LaunchNumber),
            Field("StopSkillType", &R::StopSkillType),
            Field("SkillEffect", &R::SkillEffect),
            Field("EffectAttach", &R::EffectAttach),
            Field("EffectAttachPos", &R::EffectAttachPos),
            Field("SkillSound", &R::SkillSound),
            Field("EffectDuring", &R::EffectDuring),
            Field("DamageRate", &R::DamageRate),
            Field("BulletIDs", &R::BulletIDs, TableId::Bullet),
            Field("NextSkillID", &R::NextSkillID, TableId::ArmySkill),
            Field("Movable", &R::Movable),
            Field("MoveSpeed", &R::MoveSpeed),
            Field("BuffIDs", &R::BuffIDs, TableId::Buff),
            Field("TrapID", &R::TrapID, TableId::Trap),
            Field("CallID", &R::CallID, TableId::CallMonster),
        };
    }
};
