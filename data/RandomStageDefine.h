// One row of the random-stage table: the stages drawn after the designed ones.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class RandomStageDefine {
public:
    static constexpr TableId kTable = TableId::RandomStage;
    static constexpr const char* kTableName = "RandomStage";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // row ID
    std::vector<std::string> SceneName;         // candidate battle scenes
    std::vector<std::string> FormationFileName; // candidate formation files
    std::int32_t TakeOutCardCost = 0;           // cost of drawing a soldier
    float ParamA = 0;                           // enemy strength parameter A
    float ParamB = 0;                           // enemy strength parameter B
    float ParamC = 0;                           // enemy strength parameter C

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = RandomStageDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("SceneName", &R::SceneName),
            Field("FormationFileName", &R::FormationFileName),
            Field("TakeOutCardCost", &R::TakeOutCardCost),
            Field("ParamA", &R::ParamA),
            Field("ParamB", &R::ParamB),
            Field("ParamC", &R::ParamC),
        };
    }
};
