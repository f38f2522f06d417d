// The game's integer draws are its own, so one seed plays one game on every build.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// The first draws of Range(a, b) after Seed(seed). These are the numbers the desktop build has always
// drawn; a standard library distribution (whose algorithm each library picks) gives others elsewhere,
// and a browser build with them plays another game for the same seed.
TEST(RandomTest, IntegerDrawsAreTheSameSequenceOnEveryBuild) {
    struct Case {
        uint64_t seed;
        int a, b;
        std::array<int, 6> draws;
    };
    const Case cases[] = {
        {1, 0, 10, {1, 1, 4, 0, 3, 9}},
        {20261222, -5, 5, {-1, 2, -4, -4, -3, -1}},
        {7, 0, 1000000, {754385, 949301, 117414, 891913, 141271, 55093}},
        {42, 3, 4, {3, 3, 3, 3, 3, 3}},
        {99, -2147483647, 2147483647, {-281129170, 2066401049, 730565553, -1549348738, 614858808, -94856299}},
    };
    for (const Case& c : cases) {
        engine::Random::Seed(c.seed);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(engine::Random::Range(c.a, c.b), c.draws[i]) << "seed " << c.seed << ", draw " << i;
    }
    engine::Random::Seed(5);
    EXPECT_EQ(engine::Random::Range(4, 4), 4);  // an empty range gives its start and draws nothing
    EXPECT_EQ(engine::Random::Range(9, 2), 9);
}

}  // namespace
