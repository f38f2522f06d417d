// Practice battles that measure a stage: the smallest army of a fixed kind that wins it, and how far an army goes.
#include "app/BalanceProbe.h"

#include "app/ChildProcess.h"
#include "battle/ArmyValue.h"

#include <fmt/format.h>

#include <algorithm>

namespace {
// Unit IDs of the level-1 guardian and archer; a level adds one to each.
constexpr std::int64_t kGuardian1 = 41, kArcher1 = 9;
constexpr int kLevels = 8, kCells = 25;
}  // namespace

std::vector<BalanceProbe::Army> BalanceProbe::Ladder(const TableData& tables) {
    // A ladder sorted by value alone mixed shapes: one level-3 squad could win where 25 level-1
    // squads of the same worth lost, so the bisection jumped between neighbouring stages. Here each
    // rung adds a squad to the one below or raises one of its squads a level in the same cell,
    // so every rung is at least the one below it in the battle as well as in value: level 1 fills
    // the grid from one cell to all of them, then the cells rise to level 2 one at a time in the
    // order the grid fills (the front first), then to level 3, and so on up to a full grid of level 8.
    const auto guardian = [](int level) { return kGuardian1 + level - 1; };
    const auto archer = [](int level) { return kArcher1 + level - 1; };
    // The squads of each cell, in the order the grid fills: two fifths guardians in front, archers behind.
    const auto rung = [&](const std::vector<std::int64_t>& cells, int level) {
        Army a;
        a.level = level;
        a.cells = static_cast<int>(cells.size());
        std::int64_t run = 0;
        int count = 0;
        const auto flush = [&] {
            if (count == 0) return;
            if (!a.text.empty()) a.text += ',';
            a.text += count > 1 ? fmt::format("{}x{}", run, count) : fmt::format("{}", run);
        };
        for (const std::int64_t id : cells) {
            a.value += ArmyValue::Knight(tables, id);
            if (id != run) flush(), run = id, count = 0;
            ++count;
        }
        flush();
        return a;
    };
    std::vector<Army> out;
    const auto add = [&](const Army& a) {
        if (a.value > 0 && (out.empty() || a.value > out.back().value)) out.push_back(a);
    };
    for (int cells = 1; cells <= kCells; ++cells) {
        const int front = (cells * 2 + 4) / 5;
        std::vector<std::int64_t> squads(static_cast<size_t>(cells), archer(1));
        std::fill(squads.begin(), squads.begin() + front, guardian(1));
        add(rung(squads, 1));
    }
    constexpr int kFront = (kCells * 2 + 4) / 5;
    std::vector<std::int64_t> squads(kCells);
    for (int level = 2; level <= kLevels; ++level)
        for (int raised = 1; raised <= kCells; ++raised) {
            for (int c = 0; c < kCells; ++c) {
                const int l = c < raised ? level : level - 1;
                squads[static_cast<size_t>(c)] = c < kFront ? guardian(l) : archer(l);
            }
            add(rung(squads, level));
        }
    return out;
}

int BalanceProbe::Practice(int stage, const std::string& army, std::uint64_t seed) {
    std::vector<std::string> argv = mChild;
    for (std::string a : {std::string("--headless"), std::string("--stage"), std::to_string(stage), std::string("--army"), army, std::string("--seed"),
                          std::to_string(seed), std::string("--data-dir"), mDataDir})
        argv.push_back(std::move(a));
    ++mBattles;
    const ChildExit exit = RunChildProcess(argv, {}, {});
    if (exit.error.empty() && (exit.exitCode == 0 || exit.exitCode == 1)) return exit.exitCode == 0 ? 1 : 0;
    mError = exit.error.empty() ? fmt::format("practice battle of stage {} with {} ended with exit code {}", stage, army, exit.exitCode) : exit.error;
    return -1;
}

double BalanceProbe::SmallestWin(int stage, const std::vector<Army>& ladder, std::uint64_t seed) {
    if (ladder.empty()) return 0;
    size_t lo = 0, hi = ladder.size() - 1;
    const int top = Practice(stage, ladder[hi].text, seed);
    if (top <= 0) return top < 0 ? -1 : 0;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int won = Practice(stage, ladder[mid].text, seed);
        if (won < 0) return -1;
        if (won) hi = mid;
        else lo = mid + 1;
    }
    return ladder[lo].value;
}

double BalanceProbe::SmallestWinNear(int stage, const std::vector<Army>& ladder, std::uint64_t seed, int& near) {
    const int n = static_cast<int>(ladder.size());
    if (n == 0) return 0;
    if (near < 0 || near >= n) {
        const double v = SmallestWin(stage, ladder, seed);
        if (v <= 0) return v;
        near = static_cast<int>(std::find_if(ladder.begin(), ladder.end(), [v](const Army& a) { return a.value == v; }) - ladder.begin());
        return v;
    }
    // Rungs `lost` (−1: none below known) and `won` bracket the answer: the first win is in (lost, won].
    int lost = -1, won = -1;
    const int first = Practice(stage, ladder[static_cast<size_t>(near)].text, seed);
    if (first < 0) return -1;
    if (first) {
        won = near;
        for (int step = 1;; step *= 2) {
            const int k = won - step;
            if (k < 0) break;
            const int r = Practice(stage, ladder[static_cast<size_t>(k)].text, seed);
            if (r < 0) return -1;
            if (!r) {
                lost = k;
                break;
            }
            won = k;
        }
    } else {
        lost = near;
        for (int step = 1; won < 0; step *= 2) {
            const int k = std::min(lost + step, n - 1);
            const int r = Practice(stage, ladder[static_cast<size_t>(k)].text, seed);
            if (r < 0) return -1;
            if (r) won = k;
            else if (k == n - 1) {
                near = -1;
                return 0;  // even the strongest loses
            } else lost = k;
        }
    }
    while (won - lost > 1) {
        const int mid = lost + (won - lost) / 2;
        const int r = Practice(stage, ladder[static_cast<size_t>(mid)].text, seed);
        if (r < 0) return -1;
        if (r) won = mid;
        else lost = mid;
    }
    near = won;
    return ladder[static_cast<size_t>(won)].value;
}

int BalanceProbe::Slack(int stage, const std::string& army, std::uint64_t seed, int most) {
    int ahead = 0;
    while (ahead < most) {
        const int won = Practice(stage + ahead + 1, army, seed);
        if (won < 0) return -1;
        if (!won) break;
        ++ahead;
    }
    return ahead;
}
