// Born points and dismiss groups of the enemy army (the walk-out pause is tested on the battle).
#include "battle/EnemyWalkOut.h"

#include <gtest/gtest.h>

namespace {

using Groups = std::vector<std::pair<int, int>>;

TEST(EnemyWalkOutTest, ThreeBornPointsAndEightEnemies) {
    std::vector<int> born;
    for (int k = 0; k < 8; ++k) born.push_back(EnemyWalkOut::BornPointIndex(k, 3));
    EXPECT_EQ(born, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(EnemyWalkOut::DismissGroups(8, 3), (Groups{{0, 2}, {2, 4}, {4, 6}, {6, 7}}));
}

TEST(EnemyWalkOutTest, FewOrNoBornPoints) {
    EXPECT_EQ(EnemyWalkOut::BornPointIndex(4, 0), -1);
    EXPECT_TRUE(EnemyWalkOut::DismissGroups(5, 0).empty());
    EXPECT_EQ(EnemyWalkOut::DismissGroups(3, 1), (Groups{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_TRUE(EnemyWalkOut::DismissGroups(0, 3).empty());
}

}  // namespace
