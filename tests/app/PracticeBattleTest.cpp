// Practice battles: the army text, the fill order, and the game run with --stage for its battle
// lines, its exit codes and a save left as it was.
#include "app/PracticeBattle.h"
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Cells = PracticeBattle::Cells;

TEST(PracticeBattle, ArmyTextNamesUnitsAndCellCounts) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<Cells> cells;
    };
    // A unit without a count takes one cell, x may be in either case, and the order of the text is
    // kept. The counts may add up to 25 at most: 20 + 5 passes and 20 + 6 fails. The last entry is
    // too large even for a 64-bit integer.
    const Case cases[] = {
        {"48x25", true, {{48, 25}}},
        {"6,14x2,22X3", true, {{6, 1}, {14, 2}, {22, 3}}},
        {"1x20,2x5", true, {{1, 20}, {2, 5}}},
        {"1x20,2x6", false, {}},  // 26 cells
        {"48x26", false, {}},
        {"", false, {}},
        {"4y", false, {}},
        {"x3", false, {}},
        {"3x", false, {}},
        {"3x0", false, {}},
        {"0", false, {}},
        {"-5", false, {}},
        {"6,,7", false, {}},
        {"99999999999999999999", false, {}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an error text left by an earlier case cannot satisfy a later
        // one.
        std::vector<Cells> out;
        std::string error;
        EXPECT_EQ(PracticeBattle::ParseArmy(c.text, out, error), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(out, c.cells) << c.text;
        else EXPECT_FALSE(error.empty()) << c.text;
    }
}

TEST(PracticeBattle, ArmyFillsTheFrontRowFirstFromItsMiddle) {
    const auto& order = PracticeBattle::FillOrder();
    ASSERT_EQ(order.size(), 25u);
    // The front row is cells 0 to 4: its middle 2, then outward in pairs, left before right. Cell
    // 7 is 5 + 2, the middle of the row behind.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{2, 1, 3, 0, 4, 7}));
    // Sorted, the order must read 0 to 24, which proves that no cell is skipped or filled twice.
    std::vector<int> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 25; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
}

using fmtest::GameRun;

GameRun Game(const std::string& dataDir, const std::string& args) { return fmtest::RunGame("--seed 11 --data-dir " + dataDir + " " + args); }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PracticeBattle, GamePlaysTheStageReportsTheResultAndSavesNothing) {
    const auto dir = std::filesystem::temp_directory_path() / ("fm-practice-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto save = dir / "dravoData.bin";

    // A new player's practice writes no save at all.
    GameRun won = Game(dir.string(), "--stage 1 --army 48x25");
    EXPECT_EQ(won.code, 0) << won.output;
    EXPECT_NE(won.output.find("auto battle: stage 1, 2 enemies against 225 knights"), std::string::npos) << won.output;
    EXPECT_NE(won.output.find("battle won"), std::string::npos);
    EXPECT_EQ(won.output.find("stages won now"), std::string::npos) << "a practice wins no stage";
    EXPECT_FALSE(std::filesystem::exists(save));

    // A real game saves; practice with the saved army then leaves that save byte for byte.
    GameRun real = Game(dir.string(), "--auto-battle");  // the starting army, fought as it stands
    ASSERT_EQ(real.code, 0) << real.output;
    EXPECT_NE(real.output.find("stages won now 1"), std::string::npos) << real.output;
    const std::string saved = Bytes(save);
    ASSERT_FALSE(saved.empty());
    GameRun lost = Game(dir.string(), "--stage 200 --army 1");
    EXPECT_EQ(lost.code, 1) << lost.output;
    EXPECT_NE(lost.output.find("battle lost"), std::string::npos) << lost.output;
    GameRun saved1 = Game(dir.string(), "--stage 1");
    EXPECT_EQ(saved1.code, 0) << saved1.output;
    EXPECT_NE(saved1.output.find("against 4 knights"), std::string::npos) << "the saved army";
    EXPECT_EQ(Bytes(save), saved);

    // Bad options; a battle that cannot be set up.
    for (const char* bad : {"--stage 0", "--stage 2 --army 4y", "--army 6", "--stage 1 --army 999", "--stage 3 --scene MainCity"})
        EXPECT_EQ(Game(dir.string(), bad).code, 2) << bad;
    std::filesystem::remove(save);
    std::filesystem::remove(dir / "dravoData.bin.bak");
    GameRun empty = Game(dir.string(), "--stage 2 --frames 5");
    EXPECT_EQ(empty.code, 3) << empty.output;
    EXPECT_EQ(Bytes(save), "");
    std::filesystem::remove_all(dir);
}

std::string ResultLine(const std::string& output) {
    const size_t at = output.find("practice battle: stage=");
    return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

// The first launch in a new data folder sets up the install (its test group, its ids) and must not
// take anything from the battle's random draws: the seed plays the same battle on every launch.
TEST(PracticeBattle, FirstLaunchInANewFolderPlaysTheSameBattle) {
    const auto dir = std::filesystem::temp_directory_path() / ("fm-first-launch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string args = "--seed 9 --data-dir " + dir.string() + " --stage 12 --army 6x6,14x3";
    const GameRun first = fmtest::RunGame(args);
    const GameRun again = fmtest::RunGame(args);
    ASSERT_EQ(first.code, 0) << first.output;
    ASSERT_FALSE(ResultLine(first.output).empty()) << first.output;
    EXPECT_EQ(ResultLine(first.output), ResultLine(again.output));
    std::filesystem::remove_all(dir);
}

}  // namespace
