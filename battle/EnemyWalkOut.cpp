#include "battle/EnemyWalkOut.h"

#include <algorithm>

int EnemyWalkOut::BornPointIndex(int k, int bornPoints) { return bornPoints > 0 ? k % bornPoints : -1; }

std::vector<std::pair<int, int>> EnemyWalkOut::DismissGroups(int enemyCount, int bornPoints) {
    std::vector<std::pair<int, int>> out;
    if (bornPoints <= 0) return out;
    // Advancing by L − 1 lets each group share its last enemy with the next one; a single born
    // point would never advance, so it steps one enemy at a time.
    const int step = std::max(1, bornPoints - 1);
    for (int s = 0; s < enemyCount; s += step) out.emplace_back(s, std::min(enemyCount - 1, s + bornPoints - 1));
    return out;
}
