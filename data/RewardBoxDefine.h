// One row of the reward box table: the units a box can yield and its cool-down.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class RewardBoxDefine {
public:
    static constexpr TableId kTable = TableId::RewardBox;
    static constexpr const char* kTableName = "RewardBox";
    using Key = std::int32_t;

    std::int32_t ID = 0;                        // box ID (int32 key)
    std::vector<std::int32_t> KnightArmyPool;   // unit IDs the box can yield
    std::vector<std::int32_t> weight;           // weights parallel to `KnightArmyPool`
    std::int64_t CoolTime = 0;                  // cool-down of the box

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = RewardBoxDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("KnightArmyPool", &R::KnightArmyPool, TableId::KnightArmy),
            Field("weight", &R::weight),
            Field("CoolTime", &R::CoolTime),
        };
    }
};
