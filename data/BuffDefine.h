// One row of the buff table: a timed effect on a unit (attack, speed, healing, damage over time, ...).
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class BuffDefine {
public:
    static constexpr TableId kTable = TableId::Buff;
    static constexpr const char* kTableName = "Buff";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // buff ID
    std::int32_t BuffType = 0;                  // a value of `BuffType`
    float During = 0;                           // duration in seconds
    std::int32_t DamageCount = 0;               // number of ticks
    float DamageTime = 0;                       // seconds between ticks
    float DamageValue = 0;                      // flat amount per tick or change
    std::int32_t DamagePercent = 0;             // percentage amount
    std::string EffectName;                     // effect resource name
    std::string EffectAttach;                   // attach point name
    std::vector<float> EffectAttachPos;         // attach offset of the effect
    std::string SoundName;                      // sound name
    std::int32_t Overlay = 0;                   // a value of `BuffOverlay`

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = BuffDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("BuffType", &R::BuffType),
            Field("During", &R::During),
            Field("DamageCount", &R::DamageCount),
            Field("DamageTime", &R::DamageTime),
            Field("DamageValue", &R::DamageValue),
            Field("DamagePercent", &R::DamagePercent),
            Field("EffectName", &R::EffectName),
            Field("EffectAttach", &R::EffectAttach),
            Field("EffectAttachPos", &R::EffectAttachPos),
            Field("SoundName", &R::SoundName),
            Field("Overlay", &R::Overlay),
        };
    }
};
