// The table generator run on small sheets: what it writes, and every problem it reports.
#include "data/DataManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the table generator as a separate program on small CSV sheets and checks its exit status,
// its messages and the file it makes. Each test writes its sheets into a temporary folder; Run
// passes that folder and the output path to the tool and collects what it prints. Good output is
// decoded with the game's own reader, so writer and reader are checked against each other. For bad
// sheets the tests look up each expected message by file and line, and check that sound rows draw
// none.
class TableGenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps test processes that run side by side out of each other's folders.
        // What an earlier process with the same ID left behind is removed first.
        mDir = fs::temp_directory_path() / ("fm_tablegen_" + std::to_string(::getpid()));
        fs::remove_all(mDir);
        fs::create_directories(mDir / "tables");
    }
    void TearDown() override { fs::remove_all(mDir); }

    // The stream is a temporary and closes at the end of the statement, so the sheet is complete
    // before the tool reads it.
    void Sheet(const std::string& table, const std::string& text) { std::ofstream(mDir / "tables" / (table + ".csv")) << text; }
    fs::path Out() const { return mDir / "TableData.bin"; }
    /// Runs the tool; returns its exit status and fills `output` with what it printed.
    int Run(std::string& output) {
        // The path leads into the build folder, so the tool must be built before these tests run.
        const fs::path tool = fs::path(FM_BINARY_DIR) / "tools" / "tablegen" / "tablegen";
        const fs::path log = mDir / "out.txt";
        // The quotes keep a path with spaces in one piece. The error stream is redirected after
        // the output, so both end up in the same log.
        const std::string cmd = "'" + tool.string() + "' --tables '" + (mDir / "tables").string() + "' --out '" + Out().string() +
                                "' > '" + log.string() + "' 2>&1";
        // This is the status as std::system gives it, which need not equal the tool's exit code;
        // the tests only compare it with 0.
        const int status = std::system(cmd.c_str());
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        output = s.str();
        return status;
    }
    std::unique_ptr<TableData> Decode() {
        std::ifstream in(Out(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return DataManager::Stream2Config(bytes);
    }
    fs::path mDir;
};

TEST_F(TableGenTest, WritesSheetsTheReaderDecodes) {
    // In a quoted cell the comma does not split and a doubled quote stands for one. The list 3;3
    // must keep its repeated entry.
    Sheet("ArmySkill", "ID,SkillName,BulletIDs\n7,\"Rain, of \"\"arrows\"\"\",3;3\n");
    // Skill 7 refers to bullet 3, and references between sheets are checked, so this row has to
    // exist.
    Sheet("Bullet", "\xEF\xBB\xBFID,BulletPrefab,DamageRate,BulletSpeed\n3,Bullet_Arrow,80,20\n");
    // This sheet has CR LF line ends, a quoted cell with a line break in it, a blank line and a
    // row of mostly empty cells.
    Sheet("BattleStage",
          "ID,SceneName,EnemyBornPos,DropKnightIDs,DropKnightRates,TeamFightTime,StageName\r\n"
          "1,Battle_Grass,(-40;0;-3);(-40;0;3),1,10,2.5,\"two\nlines\"\r\n"
          "\r\n"
          "2,Battle_Snow,,,,,\r\n");
    Sheet("KnightArmy", "ID,LevelUpId,SoldierName\n1,2,Swordsman\n2,0,Swordsman\n");
    Sheet("RewardBox", "ID,KnightArmyPool,weight,CoolTime\n0,1;2,60;40,600\n");
    std::string out;
    ASSERT_EQ(Run(out), 0) << out;
    auto data = Decode();
    ASSERT_TRUE(data);
    const ArmySkillDefine* s = data->GetArmySkillByID(7);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->SkillName, "Rain, of \"arrows\"");
    EXPECT_EQ(s->BulletIDs, (std::vector<std::int64_t>{3, 3}));
    ASSERT_TRUE(data->GetBulletByID(3)) << "a byte order mark is not part of the first column's name";
    const BattleStageDefine* st = data->GetBattleStageByID(1);
    ASSERT_TRUE(st);
    // Semicolons part both the list and the numbers of a position, so brackets hold each position
    // together: two elements come out, not six, and without their brackets.
    EXPECT_EQ(st->EnemyBornPos, (std::vector<std::string>{"-40;0;-3", "-40;0;3"}));
    // 2.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(st->TeamFightTime, 2.5f);
    EXPECT_EQ(st->StageName, "two\nlines");
    ASSERT_TRUE(data->GetBattleStageByID(2));
    EXPECT_TRUE(data->GetBattleStageByID(2)->DropKnightIDs.empty()) << "an empty cell keeps the default";
    EXPECT_EQ(data->BattleStage.size(), 2u) << "blank lines are no rows";
    EXPECT_EQ(data->GetRewardBoxByID(0)->weight, (std::vector<std::int32_t>{60, 40}));
}

TEST_F(TableGenTest, ReportsEveryProblemAndWritesNothing) {
    Sheet("KnightArmy",
          "ID,SkillID,LevelUpId,ArmyNum\n"
          "1,0,2,1\n"      // line 2: fine
          "2,55,0,1\n"     // line 3: skill 55 does not exist
          "2,0,0,1\n"      // line 4: duplicate ID
          "3,0,9,x\n"      // line 5: ArmyNum is no number
          "4,0,0,99999999999\n");  // line 6: beyond int32
    Sheet("BattleStage", "ID,UnlockSoldierID,DropKnightIDs,Colour\n1,8,1;8,red\n");  // unknown column
    Sheet("RewardBox", "ID,KnightArmyPool\n0,1;;2\n1,1;77\n");
    Sheet("Dragons", "ID\n1\n");
    Sheet("Bullet", "ID,BulletPrefab,BulletSpeed\n1,Bullet_Arrow,0\n2,Bullet_Arrow,-3\n3,Bullet_Arrow,\n4,Bullet_Arrow,0.5\n");
    Sheet("Trap", "ID,TrapPrefab,TrapDisplayType\n1,Trap_Spikes,0\n2,Trap_Spikes,1\n3,Trap_Spikes,2\n");
    // An earlier output is already in place, so the test can tell whether a failed run leaves it
    // alone.
    std::ofstream(Out()) << "old";
    std::string out;
    EXPECT_NE(Run(out), 0);
    const std::string k = (mDir / "tables" / "KnightArmy.csv").string();
    const std::string b = (mDir / "tables" / "BattleStage.csv").string();
    const std::string r = (mDir / "tables" / "RewardBox.csv").string();
    const std::string bu = (mDir / "tables" / "Bullet.csv").string();
    const std::string tr = (mDir / "tables" / "Trap.csv").string();
    for (const std::string& line : {
             k + ":3: column SkillID: 55 names no row of ArmySkill",
             k + ":4: duplicate ID 2 (first on line 3)",
             k + ":5: column ArmyNum: \"x\" is not a valid int32",
             k + ":6: column ArmyNum: \"99999999999\" is not a valid int32",
             b + ":1: unknown column \"Colour\" for table BattleStage",
             r + ":2: column KnightArmyPool: empty element in list \"1;;2\"",
             r + ":3: column KnightArmyPool: 77 names no row of KnightArmy",
             (mDir / "tables" / "Dragons.csv").string() + ":1: no table is named \"Dragons\"",
             bu + ":2: column BulletSpeed: 0 must be above 0",
             bu + ":3: column BulletSpeed: -3 must be above 0",
             bu + ":4: column BulletSpeed: empty must be above 0",
             tr + ":4: column TrapDisplayType: 2 must be 0 (by hits) or 1 (by time)",
         })
        EXPECT_NE(out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << out;
    EXPECT_EQ(out.find(k + ":2:"), std::string::npos) << out;
    for (const std::string& fine : {bu + ":5:", tr + ":2:", tr + ":3:"}) EXPECT_EQ(out.find(fine), std::string::npos) << out;
    std::ifstream in(Out());
    std::string old;
    in >> old;
    EXPECT_EQ(old, "old") << "nothing is written";
}

// A stage's reward is refused by the generator exactly when the game's parser would refuse it.
TEST_F(TableGenTest, RefusesStageRewardsTheGameCannotRead) {
    // StageType decides how the value is read: 1 as an amount of gold, 3 as cell indexes parted by
    // |, 4 as a unit ID. The grid's last cell is 24, so 1|24 passes and 1|25 does not.
    Sheet("BattleStage",
          "ID,StageType,UnlockItemValue\n"
          "1,1,500\n"    // line 2: gold, fine
          "2,1,lots\n"   // line 3
          "3,3,1|24\n"   // line 4: cells, fine
          "4,3,1|25\n"   // line 5
          "5,4,\n"       // line 6: no unit, fine
          "6,7,\n"       // line 7
          "7,4,x\n"      // line 8
          "8,2,\n");     // line 9: a box, fine
    std::string out;
    EXPECT_NE(Run(out), 0);
    const std::string b = (mDir / "tables" / "BattleStage.csv").string() + ":";
    // The message names both columns, because a value is right or wrong only together with its
    // stage type.
    const std::string cols = ": columns StageType and UnlockItemValue: ";
    // For 1|25 only the faulty element is quoted, not the whole value.
    for (const std::string& line : {b + "3" + cols + "'lots' is no amount of gold", b + "5" + cols + "'25' is no formation cell (0 to 24)",
                                    b + "7" + cols + "stage type 7 is none of", b + "8" + cols + "'x' is no unit ID"})
        EXPECT_NE(out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << out;
    // Sound rows must draw no message, including the unit and box rewards whose value is empty.
    for (const char* fine : {"2:", "4:", "6:", "9:"}) EXPECT_EQ(out.find(b + fine), std::string::npos) << out;
}

}  // namespace
