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
        // Since the line before: purchases, the warehouse's gold, boxes opened, full-screen advertisements.
        int buys = 0;
        std::int64_t mine = 0;
        int boxes = 0, ads = 0, videos = 0;
        double clock = 0;        ///< game seconds since the run began, at the line
        std::string formation;   ///< the army that fought, in --army form ("-" for none)
    };
    /// What one seed's child did.
    struct SeedRun {
        std::uint64_t seed = 0;
        std::string profile = "diligent";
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
        bool box = false;          ///< winning it pays a reward box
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
        double attemptsMedian = 0;  ///< battles until the win, median over the seeds that won it
        double buys = 0;          ///< purchases per seed while on the stage, mean
        double mine = 0;          ///< the warehouse's gold per seed while on the stage, mean
        double clockWon = 0;      ///< game seconds of play when the stage was first won, median over the seeds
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

    /// How one profile's seeds played the whole game.
    struct PlayFigures {
        double reachedAt[3] = {0, 0, 0};  ///< stage won after 10, 20 and 60 minutes of play, median over the seeds
        double mineShare = 0;              ///< the warehouse's share of all gold earned
        int boxesEarned = 0;               ///< reward boxes won, over the seeds
        int boxesInTime = 0;               ///< of those, opened before the next box stage was won
        double interstitialsPer10 = 0;     ///< interstitials per ten minutes of play
        int unitsSeen = 0;                 ///< unit levels fielded up to stage 80, on any seed
    };
    static constexpr double kReachedAtMinutes[3] = {10, 20, 60};
    struct ProfileRun {
        std::string profile;
        std::vector<SeedRun> runs;
        std::vector<StageRow> rows;
        Figures figures;
        PlayFigures play;
    };
    /// Practice battles of the reference armies: the smallest that wins each stage, and how many later
    /// stages the army that won a stage wins without buying.
    struct Probes {
        std::map<int, double> smallestWin;  ///< median over the probe seeds; 0 when none won
        std::map<int, int> slack;           ///< most over the probe seeds
        int battles = 0;
    };
    /// What the tables say that the bands check directly.
    struct ContentFacts {
        std::map<int, double> warehouseHours;  ///< per stage: hours until the warehouse is full
        std::vector<int> noveltyStages;        ///< stages that bring a new unit, enemy kind, scene or boss, ascending
        std::map<int, std::string> bossKinds;  ///< boss stage: the name of its strongest enemy
        int unitLevels = 0;                    ///< player unit levels in the tables
    };
    /// Everything the bands read.
    struct Data {
        const std::vector<ProfileRun>* profiles = nullptr;
        const Probes* probes = nullptr;
        const ContentFacts* facts = nullptr;
        const std::map<int, StageInfo>* stages = nullptr;
        const ProfileRun* Profile(std::string_view name) const;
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
    static ContentFacts FactsOf(const TableData& tables);
    static PlayFigures Play(const std::vector<SeedRun>& runs, const std::map<int, StageInfo>& stages);
    static std::vector<StageRow> Aggregate(const std::vector<SeedRun>& runs, const std::map<int, StageInfo>& stages);
    static Figures Summarise(const std::vector<StageRow>& rows, const std::vector<SeedRun>& runs);

    static std::string Csv(const std::vector<StageRow>& rows);
    static std::string Svg(const std::vector<StageRow>& rows);
    static std::string Html(const std::vector<StageRow>& rows, const Figures& figures, const std::vector<SeedRun>& runs);
    /// stages.csv of a whole report: the probes' columns, then one column set per profile.
    static std::string Csv(const std::vector<ProfileRun>& profiles, const Probes& probes);
    /// The plots of a whole report: difficulty with the smallest winning army, attempts, slack and pacing per profile.
    static std::string Svg(const std::vector<ProfileRun>& profiles, const Probes& probes);

    struct Options {
        std::string dir;
        int seeds = 8;
        int stages = 84;  ///< stages each child is to win: the 80 designed ones and a few random ones
        /// The child's program and its first arguments; "--headless --autoplay N --seed S --data-dir D" follow.
        std::vector<std::string> child;
        unsigned jobs = 0;  ///< children at once; 0 for every core
        /// Auto player profiles, each run on every seed.
        std::vector<std::string> profiles = {"diligent"};
        /// Reference armies for the probes, weakest first (see BalanceProbe::Ladder); none: no probes.
        std::vector<std::pair<std::string, double>> ladder;
        int probeSeeds = 3;
        /// Neighbouring stages probed in a row, each searched from the rung the stage before needed.
        int probeRun = 12;
        /// Every stage halved afresh over the whole ladder (more battles; the figures of reports
        /// made before the nearby search, to the rung, also where wins at parity go either way).
        bool probeHalving = false;
        int slackMost = 4;  ///< later stages a slack probe tries
        /// The bands file; empty for none. With `checkBands` a band that does not hold makes the exit code 1.
        std::string bandsPath;
        bool checkBands = false;
        /// With `checkBands`: only these bands decide the exit code; empty for every band of the file.
        std::vector<std::string> checkOnly;
        ContentFacts facts;
    };
    /// Runs the children and writes the report: 0 when it is written; 1, with an error line, when
    /// the folder cannot be written or a child could not be started or died without its summary.
    static int Run(const Options& options, const std::map<int, StageInfo>& stages);

    /// Runs one child to its end and collects its lines; its stderr goes to `logPath`.
    static SeedRun RunChild(const std::vector<std::string>& argv, std::uint64_t seed, const std::string& logPath);
};
