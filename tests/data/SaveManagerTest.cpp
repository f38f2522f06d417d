// The save manager on real files: first start, the starting army, round trips, old files, damage and failed writes.
#include "data/SaveManager.h"

#include "platform/Log.h"
#include "tests/platform/SaveFileTestDir.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

namespace {

using engine::SaveFile;
using nlohmann::json;

// Drives the save manager singleton against real files in a test folder and checks both what it
// holds in memory and what a new start reads back. A typical test changes the player or global
// record, saves, then closes and reopens the manager, so that the compared values come from the
// file. The manager and the fault hook outlive a single test, so both are reset around each one.
// The hook either counts writes or makes a chosen step fail with an error number. Old,
// out-of-range and wrongly typed records are written as raw JSON through SaveFile while the
// manager is closed.
class SaveManagerTest : public fmtest::DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        // The singleton may still be open from an earlier test. Closing it makes each test begin
        // in the state before Init.
        Mgr().Close();
    }
    void TearDown() override {
        // The hook is shared by all SaveFile objects and may hold a pointer to this fixture (see
        // CountWrites), so it must be gone before the fixture is.
        SaveFile::SetFaultHookForTests({});
        Mgr().Close();
        DataDirTest::TearDown();
    }
    static SaveManager& Mgr() { return SaveManager::Instance(); }
    // What a fresh start of the game would read from the folder.
    static void Restart() {
        Mgr().Close();
        Mgr().Init();
    }
    static PlayerConfig& Player() { return Mgr().playerConfig; }
    static GlobalConfig& Global() { return Mgr().globalConfig; }
    // Counts the writes that reach the file.
    int* CountWrites() {
        // Each call starts again from 0, so a test can leave its own preparations out of the
        // count.
        writes = 0;
        SaveFile::SetFaultHookForTests([this](SaveFile::Step s) {
            // Opening the temporary file stands for one write. Returning 0 lets the step go on; an
            // error number would make it fail.
            if (s == SaveFile::Step::OpenTemp) ++writes;
            return 0;
        });
        // A pointer, so that the test sees the count grow with later saves and can set it back to
        // 0.
        return &writes;
    }
    int writes = 0;
    // Built with the fixture, so it listens from before SetUp. Tests that run several cases clear
    // it before each load, or a message from an earlier case would satisfy a later one.
    engine::LogCapture log;
};

TEST_F(SaveManagerTest, FirstStartGetsDefaultsAndTheStartingArmy) {
    Mgr().Init();
    EXPECT_EQ(Player(), PlayerConfig::Defaults());
    EXPECT_TRUE(Global().isSoundOn);
    EXPECT_TRUE(Global().isMusicOn);
    EXPECT_FALSE(Global().sendSignUp);
    // The list has seven slots, and 0 marks a free one: only card 1 is owned at first.
    EXPECT_EQ(Global().unlockCards, (std::vector<std::int64_t>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(Global().IsOwnCard(1));
    EXPECT_FALSE(std::filesystem::exists(PathOf("dravoData.bin"))) << "nothing is written before a save";

    Player().AddArmy();
    for (int i = 0; i < 25; ++i) {
        // One unit with ID 1 stands in each of these four cells. Nine cells are open in all, 1 to
        // 3, 6 to 8 and 11 to 13; the other sixteen stay locked.
        const bool unit = i == 1 || i == 2 || i == 3 || i == 7;
        const bool open = unit || i == 6 || i == 8 || i == 11 || i == 12 || i == 13;
        EXPECT_EQ(Player().armyCells[i], (PlayerFormationCell{unit ? 1 : 0, unit ? 1 : 0, !open})) << i;
    }
    const PlayerConfig withArmy = Player();
    Restart();
    EXPECT_EQ(Player(), withArmy) << "the starting army is saved at once";

    // A second call finds an army and leaves everything as it is, without a save.
    int* n = CountWrites();
    Player().AddArmy();
    EXPECT_EQ(Player(), withArmy);
    EXPECT_EQ(*n, 0);
}

TEST_F(SaveManagerTest, StartingArmyOnlyForAFreshGridAtStageZero) {
    struct Case {
        const char* what;
        void (*prepare)(PlayerConfig&);
    };
    // Each case breaks one condition alone. The starting army needs every cell both empty and
    // locked, and stage 0: the second case sets only an ID and keeps the lock, and that is enough
    // to prevent it.
    const Case cases[] = {
        {"one unlocked cell", [](PlayerConfig& c) { c.UnlockArmyCell(20); }},
        {"one occupied locked cell", [](PlayerConfig& c) { c.armyCells[24].armyID = 3; }},
        {"a stage already won", [](PlayerConfig& c) { c.curLevelID = 1; }},
    };
    for (const Case& k : cases) {
        Restart();
        // Set back to the defaults by hand, so that the case's own change is the only difference.
        Player() = PlayerConfig::Defaults();
        k.prepare(Player());
        const PlayerConfig before = Player();
        int* n = CountWrites();
        Player().AddArmy();
        EXPECT_EQ(Player(), before) << k.what;
        EXPECT_EQ(*n, 0) << k.what;
    }
}

TEST_F(SaveManagerTest, EveryFieldSurvivesASaveAndARestart) {
    Mgr().Init();
    PlayerConfig& p = Player();
    p.gold = 9876543210LL;
    p.diamond = 17;
    p.curLevelID = 42;
    // The values vary with the index so that shifted or mixed-up cells would show: cell 7 holds ID
    // 1007, count 3, unlocked.
    for (int i = 0; i < 25; ++i) p.armyCells[i] = PlayerFormationCell{1000 + i, i % 4, i % 3 == 0};
    p.curUnlockCampCount = 18;
    // The camp agrees with the unlock count of 18: cells 18 and 19 are locked, and only the first
    // 15 hold units.
    for (int i = 0; i < 20; ++i) p.campCells[i] = PlayerCampCell{i < 15 ? 200 + i : 0, i % 7, i % 5, i >= 18};
    p.campSortType = 1;
    p.saveTime = 1718000000;
    p.maxUnlockLvInBattle = 12;
    p.maxUnlockLvOutBattle = 13;
    p.openBoxTime = 1718000500;
    p.boxCount = 3;
    p.boxOpenCount = 19;
    p.recruitedIDs = {1, 2, 3, 9, 41};
    GlobalConfig& g = Global();
    g.isSoundOn = false;
    g.isMusicOn = false;
    // Eight entries, one more than the default seven slots, with free slots in the middle: length
    // and order must both come back unchanged.
    g.unlockCards = {1, 4, 9, 2, 0, 0, 6, 8};
    g.sendSignUp = true;
    // Copies are needed because p and g refer to the manager's own records, which the restart
    // loads anew.
    const PlayerConfig savedPlayer = p;
    const GlobalConfig savedGlobal = g;
    ASSERT_TRUE(Mgr().SavePlayerCfg());
    ASSERT_TRUE(Mgr().SaveGloableCfg());

    Restart();
    EXPECT_EQ(Player(), savedPlayer);
    EXPECT_EQ(Global(), savedGlobal);
    // Values within their ranges must pass the checks on loading without a warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(SaveManagerTest, OldFileMissingFieldsLoadsTheirDefaults) {
    {
        // The block ends this writer before Init opens the same file.
        SaveFile f(SaveManager::kFileName);
        // An older record: no gold, box fields or unlock count, cells without a lock.
        json cells = json::array();
        for (int i = 0; i < 3; ++i) cells.push_back({{"armyID", 5 + i}, {"armyNum", 2}});
        f.Save("PlayerConfig", {{"diamond", 4}, {"curLevelID", 9}, {"armyCells", cells},
                                {"campCells", json::array({{{"armyID", 8}, {"armyKind", 2}}})}, {"saveTime", 123}});
        f.Save("GlobalConfig", {{"isSoundOn", false}, {"unlockCards", {1, 3}}});
        ASSERT_TRUE(f.FileSync());
    }
    Mgr().Init();
    const PlayerConfig d = PlayerConfig::Defaults();
    const PlayerConfig& p = Player();
    EXPECT_EQ(p.gold, d.gold);
    EXPECT_EQ(p.diamond, 4);
    EXPECT_EQ(p.curLevelID, 9);
    EXPECT_EQ(p.saveTime, 123);
    EXPECT_EQ(p.boxOpenCount, 0);
    // The missing unlock count is read as 20, the whole camp.
    EXPECT_EQ(p.curUnlockCampCount, 20);
    // Short lists are filled up: 3 stored formation cells become 25 and 1 camp cell becomes 20. A
    // missing lock is read as locked in the formation, so cell 0 is {5, 2, true}, but as open in
    // the camp.
    ASSERT_EQ(p.armyCells.size(), 25u);
    EXPECT_EQ(p.armyCells[0], (PlayerFormationCell{5, 2, true}));
    EXPECT_EQ(p.armyCells[2], (PlayerFormationCell{7, 2, true}));
    EXPECT_EQ(p.armyCells[3], (PlayerFormationCell{0, 0, true}));
    ASSERT_EQ(p.campCells.size(), 20u);
    EXPECT_EQ(p.campCells[0], (PlayerCampCell{8, 2, 0, false}));
    EXPECT_EQ(p.campCells[1], PlayerCampCell{});

    EXPECT_FALSE(Global().isSoundOn);
    EXPECT_TRUE(Global().isMusicOn);
    EXPECT_FALSE(Global().sendSignUp);
    // The two stored cards keep their places, and free slots fill the list up to seven.
    EXPECT_EQ(Global().unlockCards, (std::vector<std::int64_t>{1, 3, 0, 0, 0, 0, 0}));
}

TEST_F(SaveManagerTest, ValuesOutsideTheirRangesAreClampedOnLoadAndGoldSaturates) {
    constexpr auto i32max = std::numeric_limits<std::int32_t>::max();
    constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        json stored;
        std::int64_t gold;
        std::int32_t level, boxOpen, unlockCamp;
    };
    // The first record lies above the ranges and the second below them. Each value goes to the
    // nearest bound: 1000 box openings become 19, 500 camp places become 20, and negative values
    // become 0.
    const Case cases[] = {
        {{{"gold", i64max}, {"curLevelID", i32max}, {"boxOpenCount", 1000}, {"curUnlockCampCount", 500}},
         PlayerConfig::kMaxGold, PlayerConfig::kMaxLevelID, 19, 20},
        {{{"gold", -5}, {"curLevelID", -3}, {"boxOpenCount", -1}, {"curUnlockCampCount", -2}}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        Mgr().Close();
        {
            SaveFile f(SaveManager::kFileName);
            f.Save("PlayerConfig", c.stored);
            ASSERT_TRUE(f.FileSync());
        }
        // Cleared after the file is written, so the message looked for must come from this load.
        log.Clear();
        Mgr().Init();
        EXPECT_EQ(Player().gold, c.gold);
        EXPECT_EQ(Player().curLevelID, c.level);
        EXPECT_EQ(Player().boxOpenCount, c.boxOpen);
        EXPECT_EQ(Player().curUnlockCampCount, c.unlockCamp);
        // This must hold at kMaxLevelID too, so that limit has to leave room for one more level
        // below the integer's maximum.
        EXPECT_GT(Player().NextLevel(), Player().curLevelID);
        EXPECT_TRUE(log.Contains("outside"));
    }
    // At the top, payouts and further wins stay there instead of wrapping.
    Player().AddGold(i64max);
    EXPECT_EQ(Player().gold, PlayerConfig::kMaxGold);
    // The smallest int64 has no positive counterpart, so simply negating or subtracting it would
    // overflow. It must act as a huge gain, which leaves the gold at the limit.
    Player().SubGold(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Player().gold, PlayerConfig::kMaxGold);
    Player().SubGold(i64max);
    EXPECT_EQ(Player().gold, 0);
    Player().curLevelID = PlayerConfig::kMaxLevelID;
    Player().IncreaseLevel();
    EXPECT_EQ(Player().curLevelID, PlayerConfig::kMaxLevelID);
}

TEST_F(SaveManagerTest, FieldOfTheWrongTypeIsDamageAndTheSoundBackupLoads) {
    // One cell more than the camp has. A list that is too long counts as damage, whereas one that
    // is too short is filled up.
    json campOf21 = json::array();
    for (int i = 0; i < 21; ++i) campOf21.push_back({{"armyID", 0}});
    // Each case stores one bad value and names the text the log must contain. Types are not
    // converted: "8" is no stage number and 1 is no switch position. NaN is reported as a fraction
    // because JSON holds it as a floating-point number.
    const struct {
        const char* name;
        const char* key;
        json record;
        const char* said;
    } cases[] = {
        {"stage as text", "PlayerConfig", {{"curLevelID", "8"}}, "curLevelID is text, not a whole number"},
        {"stage null", "PlayerConfig", {{"curLevelID", nullptr}}, "curLevelID is null"},
        {"gold as text", "PlayerConfig", {{"gold", "900"}}, "gold is text"},
        {"gold not a number", "PlayerConfig", {{"gold", std::nan("")}}, "gold is a fraction"},
        {"camp longer than the camp", "PlayerConfig", {{"campCells", campOf21}}, "campCells holds 21 cells, more than 20"},
        {"camp cell", "PlayerConfig", {{"campCells", json::array({{{"armyID", true}}})}}, "campCells cell 0: armyID is true or false"},
        {"record not a record", "PlayerConfig", 5, "PlayerConfig: not a record"},
        {"sound switch", "GlobalConfig", {{"isSoundOn", 1}}, "isSoundOn is a whole number, not true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, since damaged files set aside by an earlier one
        // would be counted below.
        for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
        // The backup holds stage 8; the file written after it has the bad field.
        Mgr().Close();
        {
            SaveFile f(SaveManager::kFileName);
            PlayerConfig good = PlayerConfig::Defaults();
            good.curLevelID = 8;
            f.Save("PlayerConfig", good.ToJson());
            f.Save("GlobalConfig", GlobalConfig::Defaults().ToJson());
            ASSERT_TRUE(f.FileSync());
            // Only one record is replaced. A bad field in either of the two is enough for the
            // backup to be loaded.
            f.Save(c.key, c.record);
            ASSERT_TRUE(f.FileSync());
        }
        log.Clear();
        Mgr().Init();
        EXPECT_TRUE(log.Contains(c.said));
        EXPECT_TRUE(log.Contains("loaded the backup"));
        EXPECT_EQ(Player().curLevelID, 8);
        // Playing on writes twice; the damaged file stays aside and the progress is kept.
        Player().IncreaseLevel();
        ASSERT_TRUE(Mgr().SavePlayerCfg());
        ASSERT_TRUE(Mgr().SavePlayerCfg());
        Restart();
        EXPECT_EQ(Player().curLevelID, 9);
        int aside = 0;
        // Each comparison adds 0 or 1, so this counts the files set aside.
        for (const auto& e : std::filesystem::directory_iterator(dir)) aside += e.path().filename().string().find(".damaged-") != std::string::npos;
        EXPECT_EQ(aside, 1);
    }
}

TEST_F(SaveManagerTest, AbsentEntriesAndRepeatedInitKeepWhatIsInMemoryOrStored) {
    {
        SaveFile f(SaveManager::kFileName);
        f.Save("GlobalConfig", GlobalConfig::Defaults().ToJson());
        // The file is synced only once, so there is no earlier save to go back to and the player
        // starts from the defaults.
        f.Save("PlayerConfig", 5);  // not a record
        ASSERT_TRUE(f.FileSync());
    }
    Mgr().Init();
    EXPECT_EQ(Player(), PlayerConfig::Defaults());

    Player().gold = 50;
    ASSERT_TRUE(Mgr().SavePlayerCfg());
    Player().gold = 60;  // changed but not saved
    Mgr().Init();
    EXPECT_EQ(Player().gold, 50) << "Init again reloads the stored record";
}

TEST_F(SaveManagerTest, AddUnlockCardSavesWhenAddedOrWhenNoSlotIsFree) {
    Mgr().Init();
    int* n = CountWrites();
    Global().AddUnlockCard(1);
    EXPECT_EQ(*n, 0) << "already owned";
    Global().AddUnlockCard(5);
    EXPECT_EQ(*n, 1);
    // Cards 6 to 10 take the five slots still free, so together with 1 and 5 all seven are in use.
    for (std::int64_t id = 6; id <= 10; ++id) Global().AddUnlockCard(id);
    EXPECT_EQ(Global().unlockCards, (std::vector<std::int64_t>{1, 5, 6, 7, 8, 9, 10}));
    *n = 0;
    Global().AddUnlockCard(11);
    EXPECT_EQ(*n, 0) << "no free slot: not added, and the save it asks for finds nothing changed";
    EXPECT_FALSE(Global().IsOwnCard(11));
    // The test itself never saves: the cards found after the restart were stored by AddUnlockCard.
    Restart();
    EXPECT_TRUE(Global().IsOwnCard(10));
    // The text shows the three switches and leaves out the cards.
    EXPECT_EQ(Global().ToString(), "GlobalConfig isSoundOn=True isMusicOn=True sendSignUp=False\n");
}

// Saves inside OneWrite scopes (nested or not) reach the file once, when the outermost ends, with
// every record as it was last saved; a scope in which nothing was saved writes nothing.
TEST_F(SaveManagerTest, SavesInsideOneWriteAreWrittenOnceWhenTheLastScopeEnds) {
    Mgr().Init();
    int* n = CountWrites();
    {
        SaveManager::OneWrite outer;
        Player().gold = 10;
        // Inside a scope, true means that the save was accepted; nothing has reached the file yet.
        EXPECT_TRUE(Mgr().SavePlayerCfg());
        {
            SaveManager::OneWrite inner;
            Global().isMusicOn = false;
            EXPECT_TRUE(Mgr().SaveGloableCfg());
            Player().gold = 20;
            EXPECT_TRUE(Mgr().SavePlayerCfg());
        }
        // The inner scope has ended, but the outer one still holds the write back.
        EXPECT_EQ(*n, 0);
    }
    EXPECT_EQ(*n, 1);
    { SaveManager::OneWrite nothing; }
    EXPECT_EQ(*n, 1);
    Restart();
    EXPECT_EQ(Player().gold, 20);
    EXPECT_FALSE(Global().isMusicOn);
}

TEST_F(SaveManagerTest, DamagedSaveLoadsThePreviousSaveAndKeepsTheDamagedFile) {
    Mgr().Init();
    Player().gold = 111;
    ASSERT_TRUE(Mgr().SavePlayerCfg());
    Player().gold = 222;
    ASSERT_TRUE(Mgr().SavePlayerCfg());
    auto bytes = ReadBytes(PathOf("dravoData.bin"));
    // XOR with a value other than 0 changes the byte whatever it was, so the file surely differs
    // from the one saved.
    bytes[bytes.size() / 2] ^= 0x5A;
    WriteBytes(PathOf("dravoData.bin"), bytes);

    Restart();
    // 111 was saved before 222 and remained as the backup when 222 was written.
    EXPECT_EQ(Player().gold, 111);
    EXPECT_TRUE(log.Contains("cannot be read"));
    ASSERT_EQ(FilesStartingWith("dravoData.bin.damaged-").size(), 1u);
    // The damaged file is set aside byte for byte, neither repaired nor overwritten.
    EXPECT_EQ(ReadBytes(FilesStartingWith("dravoData.bin.damaged-")[0]), bytes);
}

TEST_F(SaveManagerTest, FullDiskKeepsThePreviousSaveAndTheGameGoesOn) {
    Mgr().Init();
    Player().gold = 300;
    ASSERT_TRUE(Mgr().SavePlayerCfg());
    // Only the step that writes the temporary file fails, with the system's error for a full disk;
    // the other steps get 0 and go on.
    SaveFile::SetFaultHookForTests([](SaveFile::Step s) { return s == SaveFile::Step::WriteTemp ? ENOSPC : 0; });
    Player().gold = 400;
    EXPECT_FALSE(Mgr().SavePlayerCfg());
    EXPECT_TRUE(log.Contains("not written"));
    // A failed save does not roll the memory back: play goes on with 400 while the file is behind.
    EXPECT_EQ(Player().gold, 400);
    EXPECT_TRUE(Mgr().HasUnsavedProgress());
    // The error number from the hook ends up as plain words in this text.
    EXPECT_EQ(Mgr().UnsavedText(), "progress not saved: disk full");

    // The next save point writes what the failed one lost, and the warning ends.
    SaveFile::SetFaultHookForTests({});
    // Only the global record is saved from here on, yet the restart must show 400 gold: the player
    // record that failed earlier goes out with it.
    Global().isMusicOn = false;
    ASSERT_TRUE(Mgr().SaveGloableCfg());
    EXPECT_FALSE(Mgr().HasUnsavedProgress());
    EXPECT_EQ(Mgr().UnsavedText(), "");
    Restart();
    EXPECT_EQ(Player().gold, 400);
    EXPECT_FALSE(Global().isMusicOn);
}

TEST_F(SaveManagerTest, SaveBeforeInitIsRefused) {
    // SetUp closed the manager and nothing has opened it since. If the save were accepted, a
    // record that was never loaded could replace a stored one.
    Player().gold = 1;
    EXPECT_FALSE(Mgr().SavePlayerCfg());
    EXPECT_FALSE(Mgr().SaveGloableCfg());
    EXPECT_TRUE(log.Contains("before Init"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("dravoData.bin")));
}

}  // namespace
