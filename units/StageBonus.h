// Extra hit points of enemies on the stages drawn from the random-stage table (after the 80 designed ones).
#pragma once

#include <cstdint>
#include <optional>

class StageBonus {
public:
    /// ceiling((a·c)² + b·c + c0) with c = stage − 80, in single precision.
    static std::int32_t Compute(float paramA, float paramB, float paramC, std::int32_t stage);
    /// The bonus for the stage played next, from the first random-stage record; none up to stage 80
    /// or when that table is empty.
    static std::optional<std::int32_t> ExtraHp(std::int32_t stage);
};
