// The game's weighted random pick: a bought soldier's unit, a box's reward cards.
#pragma once

#include <cstdint>
#include <vector>

class WeightedPick {
public:
    /// The id at the first position where the running total of the weights (in order, with their
    /// ids) passes `r`, that is r < total; 0 when it never does. A weight of 0 is never picked.
    static std::int64_t At(const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& weights, int r);
    /// At with r drawn from the game's random source, uniformly from 0 to `range` − 1.
    static std::int64_t Draw(const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& weights, int range);
};
