// How the enemy army leaves the castle: born points and dismiss-line groups (the walk-out itself is
// the battle's routine, which waits kGroupDelay after every L enemies).
#pragma once

#include <utility>
#include <vector>

/// Enemies come out of the castle through L born points. They leave in groups of L, 0.3 s apart;
/// each group of L forms up behind one dismiss line, consecutive groups sharing one enemy.
class EnemyWalkOut {
public:
    /// Game seconds between two walk-out groups.
    static constexpr float kGroupDelay = 0.3f;

    /// Index of the born point of the k-th spawned enemy: k mod L; −1 without born points.
    static int BornPointIndex(int k, int bornPoints);
    /// Dismiss groups as [first, last] enemy indexes: starting at 0 and advancing by L − 1 (by 1 when
    /// there is a single born point); none without born points.
    static std::vector<std::pair<int, int>> DismissGroups(int enemyCount, int bornPoints);
};
