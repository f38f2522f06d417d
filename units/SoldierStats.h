// A unit's current fighting numbers.
#pragma once

#include <cstdint>

/// Hit points, attack, defence and speed as they stand now: they start from the unit's table row
/// and change through the unit's own operations (a hit, a heal, a buff and its end, a stage bonus).
struct SoldierStats {
    std::int32_t CurHp = 0;
    std::int32_t CurAtk = 0;
    std::int32_t CurDef = 0;
    /// The agent's speed while the unit walks.
    float CurMoveSpeed = 0;
};
