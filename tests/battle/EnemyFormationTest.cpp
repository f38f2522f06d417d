// Reading enemy formation files: row order, line endings, short rows, bad cells and damaged files.
#include "battle/EnemyFormation.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Grid = std::vector<std::vector<int64_t>>;

// Feeds formation texts to the parser and compares the resulting grid, or the logged error when a
// text is refused. The first line gives the size N and the next N lines the rows, stored in
// reverse so that the last line becomes grid row 0. Zero is an empty cell and is left out of
// UnitCount: here 7, 4 and 5 make three units.
TEST(EnemyFormationParse, LastLineIsTheFrontRow) {
    EnemyFormation f;
    ASSERT_TRUE(f.Parse("3\n0,0,5\n0,4,0\n7,0,0", "t"));
    EXPECT_EQ(f.size(), 3);
    EXPECT_EQ(f.grid(), (Grid{{7, 0, 0}, {0, 4, 0}, {0, 0, 5}}));
    EXPECT_EQ(f.UnitCount(), 3);
}

TEST(EnemyFormationParse, LineEndingsShortRowsAndBadCells) {
    // Short rows are filled up with zeros: rows "5", "" and "1,,2" at size 3 become {1,0,2},
    // {0,0,0}, {5,0,0}. An empty line between rows therefore counts as a row.
    struct Case {
        const char* text;
        Grid grid;
    } cases[] = {
        {"3\r\n0,0,5\r\n0,4,0\r\n7,0,0\r\n", {{7, 0, 0}, {0, 4, 0}, {0, 0, 5}}},  // CRLF reads as LF
        {" 2 \r\n1,2\n3,4\n", {{3, 4}, {1, 2}}},                                 // padded size line
        {"3\n5\n\n1,,2", {{1, 0, 2}, {0, 0, 0}, {5, 0, 0}}},                      // short row, empty row, empty cell
        {"2\nab,3\n4, x\n", {{4, 0}, {0, 3}}},                                    // letters stay empty
        {"2\n 12 , -3\n1,2\n9,9,9", {{1, 2}, {12, -3}}},                            // spaces; lines after N ignored
        {"2\n\r\n1,2,\n", {{1, 2}, {0, 0}}},                                      // a trailing comma is no cell
        {"2\n99999999999,0\n0,0", {{0, 0}, {99999999999, 0}}},                    // 64-bit IDs
    };
    for (const auto& c : cases) {
        EnemyFormation f;
        EXPECT_TRUE(f.Parse(c.text, "t")) << c.text;
        EXPECT_EQ(f.grid(), c.grid) << c.text;
    }
}

TEST(EnemyFormationParse, DamagedFilesAreErrorsWithNoEnemies) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "formationArray length is 0"},
        {"\r\n", "formationArray length is 0"},
        {"abc\n1,2", "formation file bad: the first line must be the formation size"},
        {"0\n", "formation file bad: the first line must be the formation size"},
        {"-2\n1,2\n3,4", "formation file bad: the first line must be the formation size"},
        {"100000\n1", "formation file bad: the first line must be the formation size"},
        {"3\n1,2,3\n4,5,6", "formation file bad: 3 row lines expected, found 2"},
        {"2\n1,2,3\n4,5", "formation file bad: line 2 holds more than 2 cells"},
    };
    for (const auto& c : cases) {
        // A new capture for each case: several share a message, and an earlier one must not
        // satisfy a later check.
        engine::LogCapture log;
        EnemyFormation f;
        EXPECT_FALSE(f.Parse(c.text, "bad")) << c.text;
        EXPECT_EQ(f.size(), 0) << c.text;
        EXPECT_EQ(f.UnitCount(), 0) << c.text;
        EXPECT_TRUE(log.Contains(c.error)) << c.text;
    }
}

class EnemyFormationLoad : public fmtest::EngineTest {};

TEST_F(EnemyFormationLoad, MissingFileAndEmptyName) {
    EnemyFormation f;
    EXPECT_FALSE(f.Load("NoSuchFormation_xyz"));
    EXPECT_TRUE(log.Contains("levelData not find the Formation file in resources filename is:NoSuchFormation_xyz"));
    // The fixture's own log already holds the message from the first load, so the empty name needs
    // a separate capture to show that it adds none.
    engine::LogCapture quiet;
    EXPECT_FALSE(f.Load(""));
    EXPECT_FALSE(quiet.Contains("levelData not find"));
    EXPECT_EQ(f.UnitCount(), 0);
}

}  // namespace
