// One row of the knock-back table: how high and fast a thrown unit flies.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class StrikeJumpDefine {
public:
    static constexpr TableId kTable = TableId::StrikeJump;
    static constexpr const char* kTableName = "StrikeJump";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // knock-back ID
    float MaxJumpHeight = 0;                    // maximum flight height
    float MinJumpHeight = 0;                    // minimum flight height
    float MoveSpeed = 0;                        // horizontal speed
    float FallOffSpeed = 0;                     // fall speed

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = StrikeJumpDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("MaxJumpHeight", &R::MaxJumpHeight),
            Field("MinJumpHeight", &R::MinJumpHeight),
            Field("MoveSpeed", &R::MoveSpeed),
            Field("FallOffSpeed", &R::FallOffSpeed),
        };
    }
};
