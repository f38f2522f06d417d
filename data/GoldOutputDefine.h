// One row of the gold mine table: storage and production for one stage of progress.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class GoldOutputDefine {
public:
    static constexpr TableId kTable = TableId::GoldOutput;
    static constexpr const char* kTableName = "GoldOutput";
    using Key = std::int32_t;

    std::int32_t ID = 0;                        // row ID (int32 key)
    std::int64_t StorageLimits = 0;             // gold storage limit
    std::int64_t ProductionSpeed = 0;           // gold produced per hour
    std::int32_t FarmerCount = 0;               // number of farmers shown
    std::string WarehouseName;                  // warehouse name
    std::vector<float> GlodIconPostion;         // position of the gold icon

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = GoldOutputDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("StorageLimits", &R::StorageLimits),
            Field("ProductionSpeed", &R::ProductionSpeed),
            Field("FarmerCount", &R::FarmerCount),
            Field("WarehouseName", &R::WarehouseName),
            Field("GlodIconPostion", &R::GlodIconPostion),
        };
    }
};
