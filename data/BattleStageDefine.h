// One row of the stage table: one of the designed stages with its scene, enemies, draws and unlocks.
#pragma once

#include "data/TableField.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

class BattleStageDefine {
public:
    static constexpr TableId kTable = TableId::BattleStage;
    static constexpr const char* kTableName = "BattleStage";
    using Key = std::int64_t;

    std::int64_t ID = 0;                        // stage number
    std::string StageName;                      // display name
    std::string SceneName;                      // battle scene to load
    std::int32_t FallingDown = 0;               // flag read by the area attacks
    std::int32_t StageType = 0;                 // reward type of the stage, read by the stage map and the end screen
    std::string FormationFileName;              // enemy formation file
    std::int32_t TakeOutCardCost = 0;           // cost of drawing a soldier
    std::vector<std::int32_t> DropKnightIDs;    // unit IDs that buying a soldier can yield
    std::vector<std::int32_t> DropKnightRates;  // weights parallel to `DropKnightIDs`
    std::vector<std::int32_t> UnlockGridIndex;  // formation cell indexes unlocked on entering the stage
    std::string UnlockItemValue;                // text of the unlock reward
    std::int64_t UnlockSoldierID = 0;           // unit card unlocked by this stage
    std::vector<std::string> AddObjs;           // resource names of extra scene objects
    std::vector<std::string> ObjPositons;       // their positions, one text per object
    std::vector<std::string> ObjScales;         // their scales, one text per object
    float TeamFightTime = 0;                    // duration of the team fight phase, seconds
    std::vector<std::string> EnemyBornPos;      // enemy spawn positions as texts

    /// The fields in declaration order: the position is the field index of the file's entry tags.
    static constexpr auto Fields() {
        using R = BattleStageDefine;
        return std::tuple{
            Field("ID", &R::ID),
            Field("StageName", &R::StageName),
            Field("SceneName", &R::SceneName),
            Field("FallingDown", &R::FallingDown),
            Field("StageType", &R::StageType),
            Field("FormationFileName", &R::FormationFileName),
            Field("TakeOutCardCost", &R::TakeOutCardCost),
            Field("DropKnightIDs", &R::DropKnightIDs, TableId::KnightArmy),
            Field("DropKnightRates", &R::DropKnightRates),
            Field("UnlockGridIndex", &R::UnlockGridIndex),
            Field("UnlockItemValue", &R::UnlockItemValue),
            Field("UnlockSoldierID", &R::UnlockSoldierID, TableId::KnightArmy),
            Field("AddObjs", &R::AddObjs),
            Field("ObjPositons", &R::ObjPositons),
            Field("ObjScales", &R::ObjScales),
            Field("TeamFightTime", &R::TeamFightTime),
            Field("EnemyBornPos", &R::EnemyBornPos),
        };
    }
};
