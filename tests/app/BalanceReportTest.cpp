// The balance report: reading the autoplay's lines, the per-stage sums, the three files, and a run
// of stand-in children (a small script that prints autoplay lines) with its failures.
#include "app/BalanceReport.h"
#include "app/BalanceProbe.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using Battle = BalanceReport::Battle;
using SeedRun = BalanceReport::SeedRun;

// Builds one battle line in the form ParseBattle reads, so that tests state just the figures they
// sum. gold_before and gold_after are fixed at 100 and 200, so no expectation may rest on them.
// The time goes through std::to_string, which writes six decimals: 20 becomes "20.000000".
std::string Line(int stage, int attempt, int army, int enemy, int spent, int earned, bool won, double time) {
    return "autoplay: stage=" + std::to_string(stage) + " attempt=" + std::to_string(attempt) + " army=" + std::to_string(army) +
           " enemy=" + std::to_string(enemy) + " gold_before=100 gold_after=200 spent=" + std::to_string(spent) + " earned=" +
           std::to_string(earned) + " result=" + (won ? "won" : "lost") + " time=" + std::to_string(time);
}

// A file that can't be opened gives an empty string, so a missing report shows up as a failed find
// in the test, not as an exception.
std::string Read(const fs::path& p) {
    std::ifstream f(p);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(BalanceReport, ReadsBattleAndSummaryLinesAndNothingElse) {
    Battle b;
    // The unknown key extra=1 and the trailing newline must not make the line invalid: the parser
    // looks for the keys it needs and passes over the rest.
    ASSERT_TRUE(BalanceReport::ParseBattle(
        "autoplay: stage=12 attempt=2 army=900 enemy=850 gold_before=10 gold_after=70 spent=40 earned=100 result=lost time=31.50 extra=1\n", b));
    EXPECT_EQ(b.stage, 12);
    EXPECT_EQ(b.attempt, 2);
    EXPECT_EQ(b.army, 900);
    EXPECT_EQ(b.enemy, 850);
    EXPECT_EQ(b.goldBefore, 10);
    EXPECT_EQ(b.goldAfter, 70);
    EXPECT_EQ(b.spent, 40);
    EXPECT_EQ(b.earned, 100);
    EXPECT_FALSE(b.won);
    EXPECT_DOUBLE_EQ(b.time, 31.5);
    // Keys in another order are the same line.
    ASSERT_TRUE(BalanceReport::ParseBattle(
        "autoplay: result=won time=3 stage=1 attempt=1 army=1 enemy=1 gold_before=0 gold_after=0 spent=0 earned=0", b));
    EXPECT_TRUE(b.won);
    // Each of these lines breaks one rule: a key left out, a result other than won or lost, a
    // stage that is no number, stage 0, a prefix other than "autoplay:", and a summary line, which
    // belongs to ReadLine.
    for (const char* bad : {
             "autoplay: stage=12 attempt=2 army=900 enemy=850 gold_before=10 gold_after=70 spent=40 earned=100 time=3",             // no result
             "autoplay: stage=12 attempt=2 army=900 enemy=850 gold_before=10 gold_after=70 spent=40 earned=100 result=draw time=3",  // no such result
             "autoplay: stage=x attempt=2 army=900 enemy=850 gold_before=10 gold_after=70 spent=40 earned=100 result=won time=3",
             "autoplay: stage=0 attempt=2 army=900 enemy=850 gold_before=10 gold_after=70 spent=40 earned=100 result=won time=3",
             "[info] stage=1 attempt=1 army=1 enemy=1 gold_before=0 gold_after=0 spent=0 earned=0 result=won time=3",
             "autoplay: summary target=80 won=80 lost=3 last_stage=80 game_time=4000.5 result=reached",
         })
        EXPECT_FALSE(BalanceReport::ParseBattle(bad, b)) << bad;

    SeedRun run;
    // "stuck" is a valid result that leaves reached false. No battle has been read yet, so
    // lastStage can only come from the summary's own last_stage.
    BalanceReport::ReadLine("autoplay: summary target=84 won=20 lost=5 last_stage=20 game_time=812.25 result=stuck", run);
    EXPECT_TRUE(run.summarySeen);
    EXPECT_FALSE(run.reached);
    EXPECT_EQ(run.lastStage, 20);
    EXPECT_DOUBLE_EQ(run.gameTime, 812.25);
    // ReadLine sorts lines by kind: this one is appended to battles, while a summary fills the
    // fields of the run. The single battle counted below shows that neither summary was taken for
    // one.
    BalanceReport::ReadLine(Line(3, 1, 5, 5, 0, 0, true, 1), run);
    BalanceReport::ReadLine("autoplay: summary target=84 won=20 lost=5 last_stage=20 result=stuck", run);  // no game_time: ignored
    EXPECT_EQ(run.battles.size(), 1u);
    EXPECT_DOUBLE_EQ(run.gameTime, 812.25);
}

// Two seeds over stages 79-81 (80 a boss): seed 1 wins each at once, seed 2 needs three tries at 80
// and never wins 81.
std::vector<SeedRun> TwoSeeds() {
    // The attempts within a stage are given in playing order, and both runs go through ReadLine,
    // so the figures below also cover the parsing. Changing a number here changes the expected
    // sums in the two tests that use this data.
    std::vector<SeedRun> runs(2);
    runs[0].seed = 1;
    for (const std::string& l : {Line(79, 1, 1000, 1000, 300, 500, true, 20), Line(80, 1, 1100, 2000, 100, 700, true, 30),
                                 Line(81, 1, 1200, 1300, 0, 600, true, 25)})
        BalanceReport::ReadLine(l, runs[0]);
    runs[1].seed = 2;
    for (const std::string& l : {Line(79, 1, 900, 1000, 100, 300, true, 22), Line(80, 1, 900, 2000, 0, 100, false, 10),
                                 Line(80, 2, 950, 2000, 200, 100, false, 10), Line(80, 3, 1000, 2000, 100, 500, true, 40),
                                 Line(81, 1, 1000, 1400, 0, 50, false, 5), Line(81, 2, 1000, 1400, 0, 50, false, 5)})
        BalanceReport::ReadLine(l, runs[1]);
    return runs;
}

// Each entry holds the boss flag and the amount of gold that buySeconds is worked out from.
const std::map<int, BalanceReport::StageInfo> kStages = {{79, {false, 100}}, {80, {true, 200}}, {81, {false, 300}}};

TEST(BalanceReport, SumsEachStageOverTheSeeds) {
    const auto rows = BalanceReport::Aggregate(TwoSeeds(), kStages);
    ASSERT_EQ(rows.size(), 3u);
    const auto& s80 = rows[1];
    EXPECT_EQ(s80.stage, 80);
    EXPECT_TRUE(s80.boss);
    EXPECT_EQ(s80.seedsPlayed, 2);
    EXPECT_EQ(s80.seedsWon, 2);
    EXPECT_DOUBLE_EQ(s80.attemptsMean, 2.0);  // 1 and 3
    EXPECT_EQ(s80.attemptsMax, 3);
    EXPECT_DOUBLE_EQ(s80.winRate, 0.5);  // 2 of 4 battles
    // Army and enemy are averaged over battles, not over seeds: 3950 / 4 = 987.5. Seed 2 therefore
    // weighs three times as much as seed 1 at this stage.
    EXPECT_DOUBLE_EQ(s80.army, (1100 + 900 + 950 + 1000) / 4.0);
    EXPECT_DOUBLE_EQ(s80.enemy, 2000);
    // Earned, spent and time are totals per seed that played: 1400 gold over two seeds is 700,
    // although four battles were fought.
    EXPECT_DOUBLE_EQ(s80.earned, (700 + 100 + 100 + 500) / 2.0);  // per seed
    EXPECT_DOUBLE_EQ(s80.spent, (100 + 0 + 200 + 100) / 2.0);
    EXPECT_DOUBLE_EQ(s80.time, (30 + 10 + 10 + 40) / 2.0);
    // The stage's gold amount divided by the rate of earning: 200 gold at 1400 gold in 90 seconds
    // takes about 12.86 seconds. Lost battles count on both sides of that rate.
    EXPECT_DOUBLE_EQ(s80.buySeconds, 200.0 * 90 / 1400);
    // A seed that never won counts every battle it played as its attempts, but not in the mean.
    const auto& s81 = rows[2];
    // Seed 1 won at its first try, which gives the mean of 1.0. Seed 2 lost twice, so its two
    // battles raise the maximum but leave the mean alone.
    EXPECT_EQ(s81.seedsWon, 1);
    EXPECT_DOUBLE_EQ(s81.attemptsMean, 1.0);
    EXPECT_EQ(s81.attemptsMax, 2);

    // Summarise takes the runs beside the rows because the time to stage 80 is summed along each
    // seed.
    const auto f = BalanceReport::Summarise(rows, TwoSeeds());
    // 80 doubles 79 but is a boss, so the worst step is 81 against 80, an easier one.
    EXPECT_NEAR(f.worstRatio, (4100.0 / 3) / 2000.0, 1e-9);
    // The enemy at 81 averages (1300 + 1400 + 1400) / 3, about 1367, against 2000 at 80, a ratio
    // of about 0.68. The worst ratio can thus be below 1 when bosses are left out.
    EXPECT_EQ(f.worstRatioStage, 81);
    EXPECT_EQ(f.mostAttempts, 3);
    EXPECT_EQ(f.mostAttemptsStage, 80);
    // Seed 1 needs 50 seconds and seed 2 needs 82, lost battles included, so the mean is 66.
    EXPECT_DOUBLE_EQ(f.timeTo80, ((20 + 30) + (22 + 10 + 10 + 40)) / 2.0);
    // The lowest buying time is at stage 79: 100 gold, 42 seconds and 800 earned give 5.25
    // seconds. The highest is at 81, with 300 * 35 / 700 = 15; stage 80 lies between them at about
    // 12.86.
    EXPECT_NEAR(f.buyMin, 100.0 * 42 / 800, 1e-9);
    EXPECT_NEAR(f.buyMax, 300.0 * 35 / 700, 1e-9);
}

TEST(BalanceReport, FilesShowTheRowsThePlotAndTheBrokenRules) {
    auto runs = TwoSeeds();
    auto rows = BalanceReport::Aggregate(runs, kStages);
    const std::string csv = BalanceReport::Csv(rows);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "stage,boss,seeds_played,seeds_won,attempts_mean,attempts_max,win_rate,army_value,enemy_value,gold_earned,gold_spent,game_time_s,buy_seconds");
    // Stage 80 as a row: the army's 987.5 is printed as 988, the 90 seconds of two seeds as 45.0
    // and the buying time as 12.9. The newline at either end makes sure the whole row matches, not
    // a part of a longer one.
    EXPECT_NE(csv.find("\n80,1,2,2,2.00,3,0.500,988,2000,700,200,45.0,12.9\n"), std::string::npos) << csv;
    // The header and three stages, each closed by a newline, the last one too.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);

    const std::string svg = BalanceReport::Svg(rows);
    // rfind with position 0 matches only at the very start, so nothing may come before the svg
    // element.
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    for (const char* cls : {"class=\"enemy\"", "class=\"army\"", "class=\"earned\"", "class=\"spent\"", "class=\"boss\"", "class=\"attempts\""})
        EXPECT_NE(svg.find(cls), std::string::npos) << cls;

    // Within the rules nothing is flagged; a fourth attempt and a steep stage are.
    const auto f = BalanceReport::Summarise(rows, runs);
    // The worst step of 0.68 and the three attempts at stage 80 are both within the limits, so
    // neither figure carries the "bad" class.
    EXPECT_EQ(BalanceReport::Html(rows, f, runs).find("<dd class=\"bad\">"), std::string::npos);
    // Seed 1 loses stage 82 three times and wins the fourth. The stage has no entry in kStages, so
    // Aggregate must also cope with a stage it has no info for.
    BalanceReport::ReadLine(Line(82, 1, 1000, 2000, 0, 0, false, 5), runs[0]);
    for (int a = 2; a <= 4; ++a) BalanceReport::ReadLine(Line(82, a, 1000, 2000, 0, 0, a == 4, 5), runs[0]);
    runs[1].error = "the child died of signal 11";
    rows = BalanceReport::Aggregate(runs, kStages);
    const std::string html = BalanceReport::Html(rows, BalanceReport::Summarise(rows, runs), runs);
    // The enemy of 2000 at stage 82 over the mean of about 1367 at 81 is 1.463, shown as 1.46.
    EXPECT_NE(html.find("<dd class=\"bad\">1.46 (stage 82"), std::string::npos);
    EXPECT_NE(html.find("<dd class=\"bad\">4 (stage 82)"), std::string::npos);
    // The page names the run by its seed field, not by its index in the vector, which is 1 here.
    EXPECT_NE(html.find("Seed 2: the child died of signal 11"), std::string::npos);
    EXPECT_NE(html.find("<svg "), std::string::npos);  // the picture is in the page
}

// Gives each test an empty folder for its child scripts and the report. The process id in the name
// keeps test processes that run side by side apart.
class BalanceRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fm-balance-test-" + std::to_string(getpid()));
        // A killed process never reaches TearDown, so a folder left under the same process id is
        // cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// A stand-in for the game: prints the lines of a short autoplay, reading its seed from the
    /// arguments it is given; `body` comes after.
    std::string Script(const std::string& name, const std::string& body) {
        const fs::path p = dir / name;
        // The stream is a temporary, so the script is flushed and closed at the end of this
        // statement, before anything starts it. The loop shifts all arguments away: `body` can use
        // $seed but no longer sees "$@".
        std::ofstream(p) << "#!/bin/sh\n"
                            "seed=0; while [ $# -gt 0 ]; do [ \"$1\" = --seed ] && seed=$2; shift; done\n"
                         << body;
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    }
    // Three seeds with two jobs, so there are more children to run than jobs to run them. The
    // report goes to a subfolder that does not exist yet, which Run has to create.
    BalanceReport::Options Options(const std::string& child) {
        BalanceReport::Options o;
        o.dir = (dir / "report").string();
        o.seeds = 3;
        o.stages = 2;
        o.child = {child};
        o.jobs = 2;
        return o;
    }
    fs::path dir;
};

// The script writes one line to stderr that is no battle, which must not disturb the figures. Its
// stage 2 enemy depends on $seed, so the report shows which seeds the children were given.
TEST_F(BalanceRun, PlaysEverySeedAndWritesTheReport) {
    const std::string child = Script("game.sh",
                                     "echo \"[info] not a battle line\" >&2\n"
                                     "echo \"autoplay: stage=1 attempt=1 army=100 enemy=90 gold_before=0 gold_after=50 spent=0 earned=50 result=won time=10\"\n"
                                     "echo \"autoplay: stage=2 attempt=1 army=110 enemy=$((100 + seed)) gold_before=50 gold_after=0 spent=100 earned=50 "
                                     "result=won time=12\"\n"
                                     "echo \"autoplay: summary target=2 won=2 lost=0 last_stage=2 game_time=40 result=reached\"\n");
    ASSERT_EQ(BalanceReport::Run(Options(child), {{1, {false, 100}}, {2, {false, 100}}}), 0);
    const std::string csv = Read(dir / "report" / "stages.csv");
    EXPECT_EQ(csv.rfind("stage,boss,smallest_winning_army,slack,diligent_seeds_won,", 0), 0u) << csv;
    // The two empty fields after the boss flag are the smallest winning army and the slack, as no
    // probes are asked for here. The buying time is 100 gold * 10 seconds / 50 earned = 20.0.
    EXPECT_NE(csv.find("\n1,0,,,3,1.00,1.0,1,1.000,100,90,50,0,0,0.00,10.0,20.0,0\n"), std::string::npos) << csv;
    // Enemies of 101, 102 and 103 average to 102, so the seeds count from 1. The buying time is
    // 100 * 12 / 50 = 24.0.
    EXPECT_NE(csv.find("\n2,0,,,3,1.00,1.0,1,1.000,110,102,50,100,0,0.00,12.0,24.0,0\n"), std::string::npos) << csv;  // seeds 1, 2, 3
    EXPECT_NE(Read(dir / "report" / "balance.svg").find("<polyline"), std::string::npos);
    EXPECT_NE(Read(dir / "report" / "index.html").find("3 run, 3 reached"), std::string::npos);
}

TEST_F(BalanceRun, ProbesFindTheSmallestWinningArmyAndTheSlackAndBandsJudgeThem) {
    // Practice battles: the armies "a3" and "a4" win stages 1-3, "a3" loses from stage 4 on; nothing else wins.
    const std::string child = Script("game.sh", "exit 9\n");  // replaced below: the stand-in must see its arguments
    // Overwrites the file made by Script, whose argument loop would have eaten --stage and --army;
    // the execute permission stays. A call with a stage is a practice battle that answers with its
    // exit code, 0 for a win. A call without one prints the autoplay, whose formation=a3 names the
    // army that the slack is measured with.
    std::ofstream(child) << "#!/bin/sh\n"
                                     "stage=0; army=; for a in \"$@\"; do [ \"$prev\" = --stage ] && stage=$a; [ \"$prev\" = --army ] && army=$a; prev=$a; done\n"
                                     "if [ $stage -gt 0 ]; then\n"
                                     "  [ \"$army\" = a4 ] && exit 0\n"
                                     "  [ \"$army\" = a3 ] && [ $stage -le 3 ] && exit 0\n"
                                     "  exit 1\n"
                                     "fi\n"
                                     "echo \"autoplay: stage=1 attempt=1 army=100 enemy=90 gold_before=0 gold_after=50 spent=0 earned=50 result=won time=10 formation=a3\"\n"
                                     "echo \"autoplay: stage=2 attempt=1 army=100 enemy=90 gold_before=0 gold_after=50 spent=0 earned=50 result=won time=10 formation=a3\"\n"
                                     "echo \"autoplay: summary target=2 won=2 lost=0 last_stage=2 game_time=40 result=reached\"\n";
    BalanceReport::Options o = Options(child);
    o.stages = 3;
    o.probeSeeds = 2;
    // The rungs rise in value, which the search relies on. a1 and a2 win nothing, so the smallest
    // winning value is 40 at stages 1 to 3, and a4 would win too but costs more.
    o.ladder = {{"a1", 10}, {"a2", 20}, {"a3", 40}, {"a4", 80}};
    const std::map<int, BalanceReport::StageInfo> stages = {{1, {false, 100}}, {2, {true, 100}}, {3, {false, 100}}};
    ASSERT_EQ(BalanceReport::Run(o, stages), 0);
    const std::string csv = Read(dir / "report" / "stages.csv");
    // Stage 1: a3 (40) is the smallest that wins; the army that won it (a3) also wins 2 and 3, then loses 4.
    EXPECT_NE(csv.find("\n1,0,40,2,"), std::string::npos) << csv;
    // Stage 2 is won with a3 as well, and only stage 3 still falls to the same army, so its slack
    // is 1 where stage 1 has 2.
    EXPECT_NE(csv.find("\n2,1,40,1,"), std::string::npos) << csv;

    // The bands read the same figures: a boss no harder than the stage before fails its step.
    const std::string bandsFile = (dir / "bands.json").string();
    std::ofstream(bandsFile) << R"({"bands": [{"id": "boss_step", "min": 1.3, "max": 1.6}, {"id": "slack", "max": 1}]})";
    o.bandsPath = bandsFile;
    // With this set, a figure outside its band turns the exit code into 1, although the same
    // children gave 0 above.
    o.checkBands = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(BalanceReport::Run(o, stages), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    // Stage 2 is the boss, and its smallest winning army of 40 over the 40 of stage 1 gives 1.00,
    // below the minimum of 1.3.
    EXPECT_NE(out.find("band boss_step: boss stage 2: smallest winning army over the stage before 1.00, band 1.3-1.6"), std::string::npos) << out;
    // The slack band has no minimum, so its text reads "at most 1". Stage 1 breaks it with a slack
    // of 2.
    EXPECT_NE(out.find("band slack: stage 1: later stages won without buying 2.00, band at most 1"), std::string::npos) << out;
    EXPECT_NE(Read(dir / "report" / "index.html").find("<h2>Bands</h2>"), std::string::npos);
    // A band the report does not know is refused before anything is played.
    std::ofstream(bandsFile) << R"({"bands": [{"id": "fun"}]})";
    testing::internal::CaptureStderr();
    EXPECT_EQ(BalanceReport::Run(o, stages), 1);
    // An unknown band is an error in the input and goes to stderr, while the figures that miss
    // their bands were printed to stdout above.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("band \"fun\" is not a figure of the report"), std::string::npos);
}

TEST_F(BalanceRun, FailuresEndWithAnErrorAndExitCode) {
    const std::map<int, BalanceReport::StageInfo> stages = {{1, {false, 100}}};
    struct Case {
        const char* what;
        std::string child;
        bool fileInPlaceOfDir;
    };
    // The scripts are written while the table is built, so it has to be local to the test, after
    // SetUp has made the folder. The second child plays a battle but exits with 3 before any
    // summary, and the third kills its own shell.
    const Case cases[] = {
        {"missing program", (dir / "no-such-game").string(), false},
        {"no summary", Script("crash.sh", "echo \"autoplay: stage=1 attempt=1 army=1 enemy=1 gold_before=0 gold_after=0 spent=0 earned=0 "
                                          "result=won time=1\"\nexit 3\n"),
         false},
        {"killed", Script("killed.sh", "kill -9 $$\n"), false},
        {"folder is a file", Script("fine.sh", "echo \"autoplay: summary target=1 won=1 lost=0 last_stage=1 game_time=1 result=reached\"\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the index.html of the case before would satisfy the check below.
        fs::remove_all(dir / "report");
        // A plain file under the report's name keeps the folder from being created, so this case
        // fails although its child plays well.
        if (c.fileInPlaceOfDir) std::ofstream(dir / "report") << "x";
        testing::internal::CaptureStderr();
        EXPECT_EQ(BalanceReport::Run(Options(c.child), stages), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("balance report: "), std::string::npos) << err;
        if (!c.fileInPlaceOfDir) {
            EXPECT_TRUE(fs::exists(dir / "report" / "index.html")) << "the seeds that did play are still reported";
        }
    }
    // A seed that is stuck is an outcome, not a failure.
    fs::remove_all(dir / "report");
    // The script exits with 1 like a failure, but it has printed its summary, and that is what
    // tells a stuck seed from a crashed one.
    const std::string stuck = Script("stuck.sh", "echo \"autoplay: summary target=2 won=0 lost=5 last_stage=0 game_time=100 result=stuck\"\nexit 1\n");
    EXPECT_EQ(BalanceReport::Run(Options(stuck), stages), 0);
}

// A stand-in for the game's practice battle: army "aK" wins stage S when K >= S + 2 (nine rungs a1-a9).
TEST(BalanceProbeSearch, TheNearbySearchFindsTheHalvingsRungInFewerBattles) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("fm-probe-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path game = dir / "game.sh";
    // ${a#a} strips the leading letter, so "a5" is compared as 5. Stage 3 needs 3 + 2 = 5, which
    // makes a5 the smallest winner there.
    std::ofstream(game) << "#!/bin/sh\n"
                           "for a in \"$@\"; do [ \"$prev\" = --stage ] && stage=$a; [ \"$prev\" = --army ] && army=${a#a}; prev=$a; done\n"
                           "[ $army -ge $((stage + 2)) ] && exit 0\nexit 1\n";
    fs::permissions(game, fs::perms::owner_all);
    std::vector<BalanceProbe::Army> ladder;
    for (int k = 1; k <= 9; ++k) ladder.push_back({"a" + std::to_string(k), 10.0 * k, 1, k});
    // `near` and `nearAfter` are indices into the ladder from 0, so rung a5 is index 4 and has
    // value 50. Stage -1 needs only 1, which a1 meets; stage 8 needs 10, beyond the nine rungs, so
    // the value is 0 and the index -1.
    struct Case {
        int stage, near;
        double value;  // a(stage + 2), 0 when none wins
        int nearAfter;
    } cases[] = {
        {3, 2, 50, 4},   // from below
        {3, 6, 50, 4},   // from above
        {3, 4, 50, 4},   // right on it
        {3, -1, 50, 4},  // no hint: halving
        {1, 8, 30, 2},   // far above, down to the bottom half
        {-1, 3, 10, 0},  // the weakest already wins
        {8, 2, 0, -1},   // none wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " from rung " + std::to_string(c.near));
        // Two probes, because each counts its own battles and the counts are compared below.
        BalanceProbe halving({game.string()}, dir.string()), nearby({game.string()}, dir.string());
        // SmallestWinNear reads the hint from this variable and writes the rung it found back to
        // it, so it needs a copy of the constant case.
        int near = c.near;
        EXPECT_EQ(nearby.SmallestWinNear(c.stage, ladder, 1, near), c.value);
        EXPECT_EQ(near, c.nearAfter);
        EXPECT_EQ(halving.SmallestWin(c.stage, ladder, 1), c.value);
        // Fewer battles are demanded only when the hint is at most one rung off; a distant hint
        // may cost as much as halving. Of the cases above, only the one that starts right on rung
        // 4 qualifies.
        if (c.near >= 0 && std::abs(c.near - c.nearAfter) <= 1) {
            EXPECT_LT(nearby.battles(), halving.battles());
        }
    }
    fs::remove_all(dir);
}

}  // namespace
