// One row of the trap table: a hazard laid on the ground with its area and damage ticks.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class TrapDefine {
public:
    static constexpr TableId kTable = TableId::Trap;
    static constexpr const char* kTableName = "Trap";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // trap ID
    std::string TrapPrefab;                     // trap resource name
    std::int32_t TrapDisplayType = 0;           // display mode of the trap
    std::int32_t AreaType = 0;                  // area shape, a value of `AttackAreaType`
    float AreaParam1 = 0;                       // first area size parameter
    float AreaParam2 = 0;                       // second area size parameter
    float During = 0;                           // lifetime, seconds
    std::int32_t DamageCount = 0;               // number of damage ticks
    float DamageTime = 0;                       // seconds between ticks
    float DamageValue = 0;                      // flat damage per tick
    std::int32_t DamagePercent = 0;             // percentage damage per tick
    std::string EffectName;                     // effect resource name
    std::string EffectAttach;                   // attach point of the effect

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = TrapDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("TrapPrefab", &R::TrapPrefab),
            Field("TrapDisplayType", &R::TrapDisplayType),
            Field("AreaType", &R::AreaType),
            Field("AreaParam1", &R::AreaParam1),
            Field("AreaParam2", &R::AreaParam2),
            Field("During", &R::During),
            Field("DamageCount", &R::DamageCount),
            Field("DamageTime", &R::DamageTime),
            Field("DamageValue", &R::DamageValue),
            Field("DamagePercent", &R::DamagePercent),
            Field("EffectName", &R::EffectName),
            Field("EffectAttach", &R::EffectAttach),
        };
    }
};
