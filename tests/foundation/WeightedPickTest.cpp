// The one weighted pick behind a bought soldier's unit and a box's cards.
#include "foundation/WeightedPick.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace {

// The box's rule as the card draw states it: r from 1 to 100, the first index whose running sum is
// at least r. The pick at r - 1 must give the same card for every r, zero and short weights included.
int64_t BoxRule(const std::vector<int32_t>& weights, const std::vector<int32_t>& pool, int r) {
    int sum = 0;
    for (size_t i = 0; i < weights.size() && i < pool.size(); ++i) {
        sum += weights[i];
        if (sum >= r) return pool[i];
    }
    return 0;
}

TEST(WeightedPickTest, FirstPositionWhoseRunningTotalPassesTheDraw) {
    // Rates (0, 3, 1) over IDs (5, 6, 7): draws 0..2 give 6, draw 3 gives 7, 5 never, 4 and up nothing.
    const std::vector<int32_t> ids{5, 6, 7}, rates{0, 3, 1};
    const int64_t expected[] = {6, 6, 6, 7, 0, 0};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(WeightedPick::At(ids, rates, r), expected[r]) << r;
    EXPECT_EQ(WeightedPick::At({5, 6}, {2, 2, 9}, 3), 6) << "weights beyond the ids are not read";
    EXPECT_EQ(WeightedPick::At({}, {}, 0), 0);

    const std::vector<std::vector<int32_t>> tables = {{0, 100, 0}, {25, 75}, {10, 0, 0, 90}, {30, 30}, {0, 0}, {100}};
    for (const auto& w : tables) {
        std::vector<int32_t> pool;
        for (size_t i = 0; i < w.size(); ++i) pool.push_back(static_cast<int32_t>(i + 1));
        for (int r = 1; r <= 100; ++r) ASSERT_EQ(WeightedPick::At(pool, w, r - 1), BoxRule(w, pool, r)) << "r " << r << " of " << w.size();
    }
}

TEST(WeightedPickTest, BoxDrawsStayTheSameForASeed) {
    // A box used to draw r from 1 to 100 itself; the pick draws from 0 to 99. Same seed, same cards.
    const std::vector<int32_t> pool{1, 2, 3}, weights{20, 30, 50};
    engine::Random::Seed(99);
    std::vector<int64_t> before;
    for (int i = 0; i < 200; ++i) before.push_back(BoxRule(weights, pool, engine::Random::Range(1, 101)));
    engine::Random::Seed(99);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(WeightedPick::Draw(pool, weights, 100), before[static_cast<size_t>(i)]) << i;
}

}  // namespace
