// What winning a stage gives, as the stage table writes it: the kind (StageType) and its value
// (UnlockItemValue). The one reading of that pair, shared by the game and by tablegen, which refuses
// a sheet this parser refuses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class StageRewardKind : std::int32_t {
    None = 0,   // nothing beyond the battle's gold
    Gold = 1,   // an amount of gold, paid on the stage map
    Box = 2,    // a reward box, paid on the stage map
    Cells = 3,  // formation cells unlocked (the value lists the cells that light up, "i|j|...")
    Unit = 4,   // a new unit (the value is its KnightArmy ID; empty or 0: none)
};

class StageReward {
public:
    StageRewardKind kind = StageRewardKind::None;
    std::int64_t gold = 0;
    std::int64_t unitId = 0;
    std::vector<int> cells;

    /// Reads a stage's reward; false, with the reason in `error`, when the kind is unknown or the
    /// value does not fit it.
    static bool Parse(std::int32_t stageType, std::string_view value, StageReward& out, std::string& error);
    /// True for the kinds the stage map pays out (gold and boxes).
    bool PaidOnMap() const { return kind == StageRewardKind::Gold || kind == StageRewardKind::Box; }
};
