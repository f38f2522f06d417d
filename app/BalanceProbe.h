// Practice battles that measure a stage: the smallest army of a fixed kind that wins it, and how far an army goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TableData;

/// Each probe is a `--headless --stage N --army ...` child of this program (exit 0 won, 1 lost), so a
/// probe plays the real battle, seeded, and leaves no save behind.
class BalanceProbe {
public:
    /// A reference army: guardians in the front rows and archers behind them.
    struct Army {
        std::string text;  ///< in --army form
        double value = 0;  ///< its army value
        int level = 0, cells = 0;  ///< its highest level and its cells
    };
    /// A chain of armies, each at least as strong as the one before: level 1 on 1-25 cells (two
    /// fifths guardians in front, archers behind), then a full grid whose cells rise one level at a
    /// time in the order the grid fills, up to 25 cells of level 8. Ascending in value.
    static std::vector<Army> Ladder(const TableData& tables);

    /// The program and its first arguments, and a data folder of its own for the children.
    BalanceProbe(std::vector<std::string> child, std::string dataDir) : mChild(std::move(child)), mDataDir(std::move(dataDir)) {}

    /// 1 won, 0 lost, −1 when the battle could not be played (the reason in `error`).
    int Practice(int stage, const std::string& army, std::uint64_t seed);
    /// The value of the weakest army of the ladder that wins the stage, found by halving the range
    /// (wins are taken to grow with the value); 0 when even the strongest loses, −1 on an error.
    double SmallestWin(int stage, const std::vector<Army>& ladder, std::uint64_t seed);
    /// The same, searched outwards from rung `near` (the answer of a neighbouring stage: a few
    /// rungs away, so a few battles find it), then halved; `near` becomes this stage's rung (−1 when
    /// none wins). The answer is the halving's wherever wins grow with the rung; where they do not
    /// (battles at parity go either way) it may be another rung of that narrow band.
    double SmallestWinNear(int stage, const std::vector<Army>& ladder, std::uint64_t seed, int& near);
    /// How many of the stages after `stage` the army wins in a row, up to `most`; −1 on an error.
    int Slack(int stage, const std::string& army, std::uint64_t seed, int most);

    int battles() const { return mBattles; }
    const std::string& error() const { return mError; }

private:
    std::vector<std::string> mChild;
    std::string mDataDir;
    int mBattles = 0;
    std::string mError;
};
