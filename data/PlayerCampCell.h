// One cell of the camp, where bought units wait and merge, as saved.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

class PlayerCampCell {
public:
    std::int64_t armyID = 0;   // KnightArmyDefine ID; 0 = empty
    std::int32_t armyKind = 0; // the unit's SoldierKind
    std::int32_t armyStar = 0; // the unit's QualityLv
    bool isLock = false;       // the cell is not yet unlocked

    /// True when the cell holds a unit.
    bool HasUnit() const { return armyID > 0; }

    /// Every field by name.
    nlohmann::json ToJson() const;
    /// Takes the fields present in `j`; the others keep their current values.
    void ReadJson(const nlohmann::json& j);

    bool operator==(const PlayerCampCell&) const = default;
};
