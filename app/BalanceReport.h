// The balance report: the whole game autoplayed over several seeds at once, summed up per stage.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TableData;

/// `fortmerge --balance-report DIR [--seeds N]` starts one headless autoplay child per seed (each
/// from a new save in a fresh data folder, as many at once as the machine has cores), reads their
/// battle lines and writes into DIR: stages.csv (one row per stage), balance.svg (difficulty and
/// economy over the stages) and index.html (both, readable in any browser). Each game stays
/// single-threaded and seeded; only the children run side by side.
class BalanceReport {
public:
    /// One "autoplay: stage=..." line of a child.
    struct Battle {
        int stage = 0;
        int attempt = 0;
        std::int64_t army = 0;
        std::int64_t enemy = 0;
        std::int64_t goldBefore = 0;
        std::int64_t goldAfter = 0;
        std::int64_t spent = 0;
        std::int64_t earned = 0;
        bool won = false;
        double time = 0;  ///< game seconds of the fight
    };
    /// What one seed's child did.
    struct SeedRun {
        std::uint64_t seed = 0;
        std::vector<Battle> battles;
        bool summarySeen = false;
        bool reached = false;  ///< the summary said result=reached
        int lastStage = 0;
        double gameTime = 0;  ///< game seconds of the whole run, from the summary
        int exitCode = -1;
        std::string error;  ///< why the child could not be run or read; empty when it ran
    };
    /// What the report knows of a stage from the tables.
    struct StageInfo {
        bool boss = false;
        std::int64_t buyCost = 0;  ///< gold of one purchase on the stage's screen
    };
    /// One row of stages.csv: a stage over every seed that played it.
    struct StageRow {
        int stage = 0;
        bool boss = false;
        int seedsPlayed = 0;  ///< seeds with at least one battle of the stage
        int seedsWon = 0;
        double attemptsMean = 0;  ///< battles until the win, over the seeds that won it
        int attemptsMax = 0;      ///< most battles on any seed (a seed that never won counts all it played)
        double winRate = 0;       ///< battles won / battles played
        double army = 0;          ///< the player's army value, mean over the battles
        double enemy = 0;         ///< the enemy value, mean over the battles
        double earned = 0;        ///< gold earned per seed while on the stage, mean
        double spent = 0;         ///< gold spent per seed while on the stage, mean
        double time = 0;          ///< game seconds of fighting per seed on the stage, mean
        double buySeconds = 0;    ///< game seconds to earn one purchase at the stage's pace; 0 when nothing was earned
    };
    /// The figures the page leads with.
    struct Figures {
        double worstRatio = 0;  ///< highest enemy value over the stage before, boss stages left out
        int worstRatioStage = 0;
        int mostAttempts = 0;
        int mostAttemptsStage = 0;
        double timeTo80 = 0;  ///< game seconds of fighting up to stage 80, mean over the seeds
        int seeds = 0;
        int seedsReached = 0;
        double buyMin = 0, buyMax = 0;  ///< band of buySeconds over the stages
    };

    /// Reads an "autoplay: stage=..." line (keys in any order, unknown keys ignored); false for any
    /// other line or one that lacks a key.
    static bool ParseBattle(std::string_view line, Battle& out);
    /// Reads an "autoplay: summary ..." line into the run; false for any other line.
    static bool ParseSummary(std::string_view line, SeedRun& run);
    /// Feeds one line of a child's stdout into its run.
    static void ReadLine(std::string_view line, SeedRun& run);

    /// Stages 1-80 from the stage table and the next 20 from the random stage table.
    static std::map<int, StageInfo> StagesOf(const TableData& tables);
    static std::vector<StageRow> Aggregate(const std::vector<SeedRun>& runs, const std::map<int, StageInfo>& stages);
    static Figures Summarise(const std::vector<StageRow>& rows, const std::vector<SeedRun>& runs);

    static std::string Csv(const std::vector<StageRow>& rows);
    static std::string Svg(const std::vector<StageRow>& rows);
    static std::string Html(const std::vector<StageRow>& rows, const Figures& figures, const std::vector<SeedRun>& runs);

    struct Options {
        std::string dir;
        int seeds = 8;
        int stages = 84;  ///< stages each child is to win: the 80 designed ones and a few random ones
        /// The child's program and its first arguments; "--headless --autoplay N --seed S --data-dir D" follow.
        std::vector<std::string> child;
        unsigned jobs = 0;  ///< children at once; 0 for every core
    };
    /// Runs the children and writes the report: 0 when it is written; 1, with an error line, when
    /// the folder cannot be written or a child could not be started or died without its summary.
    static int Run(const Options& options, const std::map<int, StageInfo>& stages);

    /// Runs one child to its end and collects its lines; its stderr goes to `logPath`.
    static SeedRun RunChild(const std::vector<std::string>& argv, std::uint64_t seed, const std::string& logPath);
};
