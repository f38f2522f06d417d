// Loading the shipped table file the way the splash screen does, and what its rows hold.
#include "data/DataManager.h"
#include "data/PlayerConfig.h"
#include "data/StageRewards.h"
#include "data/TableSchema.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "tests/support/EngineTest.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// The splash screen's part in miniature: hosts the loading routine.
class TableLoadHost : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TableLoadHost)
protected:
    // StartRoutine only begins the load, and the frames stepped by RunLoad carry it on. The host
    // gets no result back, so the tests follow the load through DataManager's downloadProgress and
    // IsLoaded.
    void Start() override { StartRoutine(DataManager::Instance().GetTableData()); }
};

// DataManager and Paths are shared by the whole process, so the fixture resets the first around
// each test and puts the generated folder back after it. Without that, a test could find the
// tables or the temporary folder of the one before.
class TableLoadTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DataManager::Instance().ResetForTests();
        mGenerated = engine::Paths::GeneratedDir();
    }
    void TearDown() override {
        engine::Paths::Init(engine::Paths::DataDir(), {}, mGenerated);
        DataManager::Instance().ResetForTests();
        EngineTest::TearDown();
    }
    /// Steps frames until the load reports 1 or stops moving; returns the progress seen per frame.
    std::vector<float> RunLoad(int maxFrames = 600) {
        engine::GameObject::Create("splash")->AddComponent<TableLoadHost>();
        std::vector<float> seen;
        // Progress is tested before each step, so a load already at 1 would give an empty list;
        // the reset in SetUp rules that out. A successful load leaves 1 as the last entry, and a
        // stalled one uses up maxFrames.
        for (int i = 0; i < maxFrames && DataManager::Instance().downloadProgress < 1.0f; ++i) {
            Step();
            seen.push_back(DataManager::Instance().downloadProgress);
        }
        return seen;
    }
    /// Points the generated data folder at a fresh temporary folder.
    fs::path UseTempDataFolder() {
        const fs::path dir = fs::temp_directory_path() / ("fm_tables_" + std::to_string(::getpid()));
        // The process id keeps parallel runs apart, but tests in one process share the folder.
        // Clearing it stops a damaged file left by one test from being found by the test that
        // needs no file at all.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Paths::Init(engine::Paths::DataDir(), {}, dir.string());
        return dir;
    }
    // Folder in force before a test redirects Paths. TearDown restores it, and the damaged-file
    // test still reads the shipped file from here after the redirect.
    std::string mGenerated;
};

TEST_F(TableLoadTest, ShippedFileLoadsThroughTheRoutine) {
    const std::vector<float> seen = RunLoad();
    DataManager& dm = DataManager::Instance();
    ASSERT_EQ(dm.downloadProgress, 1.0f) << "the shipped file loads";
    ASSERT_TRUE(dm.IsLoaded());
    EXPECT_FALSE(log.Contains("combine file crack!"));
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "progress never goes back";
    // Fetching accounts for progress up to 0.9, and the rest arrives in a single jump to 1, so no
    // frame may show a value in between.
    for (float p : seen) EXPECT_TRUE(p <= 0.9f || p == 1.0f) << p;

    const TableData& t = dm.csvData;
    int misses = 0;
    // Counts each message TableLogger receives until RemoveTarget. The final check wants 0, so a
    // reference check must not look up an ID that means "none"; hence the tests for values above 0
    // further down.
    const int target = TableData::TableLogger.AddTarget([&](int, std::string_view) { ++misses; });

    // Every row answers its own lookup.
    for (const auto& r : t.ArmySkill) EXPECT_EQ(t.GetArmySkillByID(r->ID), r.get());
    // Pointers are compared, not contents: if two rows shared an ID, the lookup could return only
    // one of them and the other would fail here.
    for (const auto& r : t.BattleStage) EXPECT_EQ(t.GetBattleStageByID(r->ID), r.get());
    for (const auto& r : t.Buff) EXPECT_EQ(t.GetBuffByID(r->ID), r.get());
    for (const auto& r : t.Bullet) EXPECT_EQ(t.GetBulletByID(r->ID), r.get());
    for (const auto& r : t.CallMonster) EXPECT_EQ(t.GetCallMonsterByID(r->ID), r.get());
    for (const auto& r : t.EnemyArmy) EXPECT_EQ(t.GetEnemyArmyByID(r->ID), r.get());
    for (const auto& r : t.GoldOutput) EXPECT_EQ(t.GetGoldOutputByID(r->ID), r.get());
    for (const auto& r : t.KnightArmy) EXPECT_EQ(t.GetKnightArmyByID(r->ID), r.get());
    for (const auto& r : t.RandomStage) EXPECT_EQ(t.GetRandomStageByID(r->ID), r.get());
    for (const auto& r : t.RewardBox) EXPECT_EQ(t.GetRewardBoxByID(r->ID), r.get());
    for (const auto& r : t.StrikeJump) EXPECT_EQ(t.GetStrikeJumpByID(r->ID), r.get());
    for (const auto& r : t.Trap) EXPECT_EQ(t.GetTrapByID(r->ID), r.get());

    // The rows the game starts from and walks by number.
    const KnightArmyDefine* first = t.GetKnightArmyByID(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->SoldierKind, 1) << "unit 1 is the level-1 infantry";
    EXPECT_EQ(first->QualityLv, 1);
    for (int stage = 1; stage <= 80; ++stage) {
        const BattleStageDefine* s = t.GetBattleStageByID(stage);
        ASSERT_TRUE(s) << stage;
        EXPECT_FALSE(s->SceneName.empty()) << stage;
        EXPECT_FALSE(s->FormationFileName.empty()) << stage;
        // The two lists are paired by index: entry i of the rates belongs to entry i of the IDs.
        // The object lists below are tied together the same way, one position and one scale for
        // each object.
        EXPECT_EQ(s->DropKnightIDs.size(), s->DropKnightRates.size()) << stage;
        if (s->TeamFightTime > 0) { EXPECT_GE(s->EnemyBornPos.size(), 2u) << stage; }
        EXPECT_EQ(s->AddObjs.size(), s->ObjPositons.size()) << stage;
        EXPECT_EQ(s->AddObjs.size(), s->ObjScales.size()) << stage;
        // Gold rows share the stage's number, so each stage from 1 to 80 needs a row with the same
        // ID in both tables.
        ASSERT_TRUE(t.GetGoldOutputByID(stage)) << stage;
    }
    EXPECT_FALSE(t.GetBattleStageByID(1)->UnlockGridIndex.empty()) << "a new player starts with cells";
    // Boxes are numbered from 0, unlike stages and units, so 0 is a real ID here and the last one
    // checked is 19.
    for (int box = 0; box < 20; ++box) {
        const RewardBoxDefine* b = t.GetRewardBoxByID(box);
        ASSERT_TRUE(b) << box;
        EXPECT_EQ(b->KnightArmyPool.size(), b->weight.size()) << box;
    }
    ASSERT_FALSE(t.RandomStage.empty());
    EXPECT_FALSE(t.RandomStage[0]->SceneName.empty());
    EXPECT_FALSE(t.RandomStage[0]->FormationFileName.empty());

    // Seven families, one per kind, each a merge chain of levels 1 to 8.
    std::set<int> kinds;
    for (const auto& r : t.KnightArmy) {
        // Only level-1 rows start a walk; the higher levels are reached through LevelUpId.
        if (r->QualityLv != 1) continue;
        kinds.insert(r->SoldierKind);
        const KnightArmyDefine* u = r.get();
        for (int level = 1; level <= 8; ++level) {
            ASSERT_TRUE(u) << r->ID << " level " << level;
            EXPECT_EQ(u->QualityLv, level);
            EXPECT_EQ(u->SoldierKind, r->SoldierKind);
            EXPECT_EQ(u->SoldierName, r->SoldierName);
            EXPECT_GE(u->ArmyNum, 1);
            EXPECT_LE(u->ArmyNum, 9);
            // Levels 1 to 7 step to the next row, while level 8 stays put, so that after the loop
            // u is still the top row and its LevelUpId can be read. Stepping once more would look
            // up ID 0 and leave u without a row.
            u = level < 8 ? t.GetKnightArmyByID(u->LevelUpId) : u;
        }
        EXPECT_EQ(u->LevelUpId, 0) << "level 8 is the top";
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    // Seven kinds with levels 1 to 8 already need 7 x 8 = 56 different rows, so a total of exactly
    // 56 means no row lies outside the chains.
    EXPECT_EQ(t.KnightArmy.size(), 56u);

    // Every reference between tables names a row (values of 0 or less name none).
    for (const auto& r : t.ArmySkill) {
        if (r->StrikeID > 0) { EXPECT_TRUE(t.GetStrikeJumpByID(r->StrikeID)); }
        if (r->NextSkillID > 0) { EXPECT_TRUE(t.GetArmySkillByID(r->NextSkillID)); }
        if (r->TrapID > 0) { EXPECT_TRUE(t.GetTrapByID(r->TrapID)); }
        if (r->CallID > 0) { EXPECT_TRUE(t.GetCallMonsterByID(r->CallID)); }
        // List entries have no "none" value: a list with nothing to name is empty, so each ID in
        // it must resolve.
        for (auto id : r->BulletIDs) EXPECT_TRUE(t.GetBulletByID(id));
        for (auto id : r->BuffIDs) EXPECT_TRUE(t.GetBuffByID(id));
    }
    for (const auto& r : t.Bullet) {
        if (r->StrikeID > 0) { EXPECT_TRUE(t.GetStrikeJumpByID(r->StrikeID)); }
        if (r->BuffID > 0) { EXPECT_TRUE(t.GetBuffByID(r->BuffID)); }
        if (r->TrapID > 0) { EXPECT_TRUE(t.GetTrapByID(r->TrapID)); }
    }
    // SkillID is checked without a guard, here and for enemies and called monsters: 0 is not
    // accepted, and each of them must have a skill.
    for (const auto& r : t.KnightArmy) EXPECT_TRUE(t.GetArmySkillByID(r->SkillID)) << r->ID;
    for (const auto& r : t.EnemyArmy) {
        EXPECT_TRUE(t.GetArmySkillByID(r->SkillID)) << r->ID;
        if (r->TeamSkillID > 0) { EXPECT_TRUE(t.GetArmySkillByID(r->TeamSkillID)); }
    }
    for (const auto& r : t.CallMonster) EXPECT_TRUE(t.GetArmySkillByID(r->SkillID));
    for (const auto& r : t.BattleStage) {
        for (auto id : r->DropKnightIDs) EXPECT_TRUE(t.GetKnightArmyByID(id));
        if (r->UnlockSoldierID > 0) { EXPECT_TRUE(t.GetKnightArmyByID(r->UnlockSoldierID)); }
    }
    for (const auto& r : t.RewardBox)
        for (auto id : r->KnightArmyPool) EXPECT_TRUE(t.GetKnightArmyByID(id));
    TableData::TableLogger.RemoveTarget(target);
    EXPECT_EQ(misses, 0);
}

// What the stage map and the unlock panels promise, the tables give: a cell stage opens a cell the
// player does not have yet, and a stage that announces a new unit sells it in its own shop.
TEST_F(TableLoadTest, StageRewardsGiveWhatTheyPromise) {
    RunLoad();
    ASSERT_TRUE(DataManager::Instance().IsLoaded());
    const TableData& t = DataManager::Instance().csvData;
    PlayerConfig p;
    p.AddArmy();
    // Stage 1's cells are what a new player starts with, so they are opened before the loop, which
    // begins at stage 2.
    p.UnlockArmyCells(t.GetBattleStageByID(1)->UnlockGridIndex);
    for (int stage = 2; stage <= 80; ++stage) {
        const BattleStageDefine* s = t.GetBattleStageByID(stage);
        ASSERT_TRUE(s) << stage;
        if (StageRewards::KindOf(*s) == StageRewardKind::Cells) {
            EXPECT_FALSE(s->UnlockGridIndex.empty()) << "stage " << stage << " promises a cell";
            for (int32_t cell : s->UnlockGridIndex) EXPECT_TRUE(p.IsLock(cell)) << "stage " << stage << " opens cell " << cell << ", open already";
        }
        // Runs after the check above, since opening the cells first would make each promised cell
        // look open already. It also runs for stages of other kinds, so a cell opened by any
        // earlier stage counts as taken.
        p.UnlockArmyCells(s->UnlockGridIndex);
        if (s->UnlockSoldierID > 0) {
            bool sold = false;
            // Being listed is not enough, the rate must be above 0. With IDs {1, 2} and rates {0,
            // 3}, a stage that unlocks unit 1 fails, and one that unlocks unit 2 passes.
            for (size_t i = 0; i < s->DropKnightIDs.size() && i < s->DropKnightRates.size(); ++i)
                sold = sold || (s->DropKnightIDs[i] == s->UnlockSoldierID && s->DropKnightRates[i] > 0);
            EXPECT_TRUE(sold) << "stage " << stage << " unlocks unit " << s->UnlockSoldierID << " but its shop does not sell it";
        }
    }
}

TEST_F(TableLoadTest, MissingFileStopsAtTheFetchShare) {
    UseTempDataFolder();
    // Progress never reaches 1 without the file, so the loop runs to its limit; 30 frames replace
    // the default 600.
    const std::vector<float> seen = RunLoad(30);
    EXPECT_EQ(DataManager::Instance().downloadProgress, 0.9f);
    EXPECT_FALSE(DataManager::Instance().IsLoaded());
    EXPECT_TRUE(log.Contains("Datamanager GetTableData:"));
}

TEST_F(TableLoadTest, DamagedFileEndsLoadingWithoutTables) {
    const fs::path dir = UseTempDataFolder();
    std::ifstream in(fs::path(mGenerated) / "TableData.bin", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header takes 82 bytes. With more than 200 in the file, the middle byte is at index 100
    // or later, so the flipped bit lands in the body and the checksum has to catch it.
    ASSERT_GT(bytes.size(), 200u);
    bytes[bytes.size() / 2] ^= 0x10;
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the load starts.
    std::ofstream(dir / "TableData.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    RunLoad();
    // Progress of 1 means that loading has ended, not that it worked; IsLoaded tells the two
    // apart. A missing file, by contrast, stays at 0.9.
    EXPECT_EQ(DataManager::Instance().downloadProgress, 1.0f);
    EXPECT_FALSE(DataManager::Instance().IsLoaded());
    EXPECT_TRUE(DataManager::Instance().csvData.KnightArmy.empty());
    EXPECT_TRUE(log.Contains("combine file crack!"));
}

TEST_F(TableLoadTest, InitDataLoadsAtOnce) {
    // No host object and no frames: the tables must be there when the call returns.
    DataManager::Instance().InitData();
    EXPECT_TRUE(DataManager::Instance().IsLoaded());
    EXPECT_TRUE(DataManager::Instance().csvData.GetKnightArmyByID(1));
}

TEST(TableSchemaTest, TablesAreInFileOrder) {
    const auto& tables = TableSchema::Tables();
    ASSERT_EQ(tables.size(), static_cast<std::size_t>(kTableCount));
    const char* names[] = {"ArmySkill", "BattleStage", "Buff", "Bullet", "CallMonster", "EnemyArmy",
                           "GoldOutput", "KnightArmy", "RandomStage", "RewardBox", "StrikeJump", "Trap"};
    for (int i = 0; i < kTableCount; ++i) {
        // A table's position is part of the file format: the top-level row tag is 0xA0000 plus
        // this index, so KnightArmy at 7 is 0xA0007 and Trap at 11 is 0xA000B. A table moved in
        // the list would have its rows read as another's.
        EXPECT_EQ(static_cast<int>(tables[i].id), i);
        EXPECT_EQ(tables[i].name, names[i]);
        EXPECT_EQ(tables[i].fields.at(0).name, "ID");
    }
}

}  // namespace
