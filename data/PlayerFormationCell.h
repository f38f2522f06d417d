// One cell of the player's 5 x 5 battle formation, as saved.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

class PlayerFormationCell {
public:
    std::int64_t armyID = 0;  // KnightArmyDefine ID of the unit placed here; 0 = empty
    std::int32_t armyNum = 0; // soldiers of that unit in the cell
    bool isLock = false;      // the cell is not yet unlocked

    /// Every field by name.
    nlohmann::json ToJson() const;
    /// Takes the fields present in `j`; the others keep their current values.
    void ReadJson(const nlohmann::json& j);

    bool operator==(const PlayerFormationCell&) const = default;
};
