/*
 * Draw rolls a number and At maps it to an id; a range above the weights' sum can therefore yield
 * 0.
 */
#include "foundation/WeightedPick.h"

#include "platform/Random.h"

std::int64_t WeightedPick::At(const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& weights, int r) {
    int total = 0;
    for (size_t i = 0; i < weights.size() && i < ids.size(); ++i) {
        total += weights[i];
        // With weights 3, 0, 2, r = 2 picks the first id, 3 and 4 the third, 5 none.
        if (r < total) return ids[i];
    }
    return 0;
}

std::int64_t WeightedPick::Draw(const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& weights, int range) {
    return At(ids, weights, engine::Random::Range(0, range));
}
