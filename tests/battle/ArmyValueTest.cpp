// The army's worth: the soldier formula, unknown IDs, sums over the shipped tables' grids and formations,
// and the shipped stages' curve.
#include "battle/ArmyValue.h"
#include "battle/EnemyFormation.h"
#include "data/DataManager.h"
#include "data/PlayerFormationCell.h"
#include "server/DashboardPage.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ArmyValueSoldier, DoublingHpAndAttackDoublesTheWorth) {
    struct Case {
        int hp, atk;
        float interval;
        double value;
    } cases[] = {
        {100, 25, 1.0f, 50.0}, {200, 50, 1.0f, 100.0}, {100, 25, 0.25f, 100.0},  // four times the attacks
        {100, 25, 0.0f, 50.0},                                                   // no interval: once a second
        {0, 25, 1.0f, 0.0},    {100, -1, 1.0f, 0.0},                             // no life or no attack: worthless
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ArmyValue::Soldier(c.hp, c.atk, c.interval), c.value) << c.hp << " " << c.atk << " " << c.interval;
}

class ArmyValueTables : public fmtest::EngineTest {
protected:
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        DataManager::Instance().InitData();
        ASSERT_TRUE(DataManager::Instance().IsLoaded());
    }
    const TableData& Tables() const { return DataManager::Instance().csvData; }
};

TEST_F(ArmyValueTables, GridCountsEachUnitsSoldiersAndSkipsUnknownIds) {
    const auto* sword = Tables().GetKnightArmyByID(1);
    ASSERT_NE(sword, nullptr);
    const double one = ArmyValue::Soldier(sword->MaxHp, sword->Atk, sword->AttackSpeed) * sword->ArmyNum;
    std::vector<PlayerFormationCell> cells(25);
    cells[0].armyID = 1;
    cells[7].armyID = 1;
    cells[9].armyID = 987654;  // no such unit: worth nothing, and no crash
    EXPECT_EQ(ArmyValue::Grid(Tables(), cells), std::llround(2 * one));
    EXPECT_EQ(ArmyValue::Knight(Tables(), 987654), 0.0);
}

TEST_F(ArmyValueTables, FormationSumsOneEnemyPerCell) {
    EnemyFormation f;
    ASSERT_TRUE(f.Parse("2\n1011,0\n1011,424242", "t"));
    const auto* orc = Tables().GetEnemyArmyByID(1011);
    ASSERT_NE(orc, nullptr);
    EXPECT_EQ(ArmyValue::Formation(Tables(), f), std::llround(2 * ArmyValue::Soldier(orc->MaxHp, orc->Atk, orc->AttackSpeed)));
}

// A boss is an enemy of the boss models; a stage holding one is a boss stage.
TEST_F(ArmyValueTables, BossStagesAreThoseWhoseFormationHoldsABoss) {
    EXPECT_TRUE(ArmyValue::Boss(Tables(), 1081));
    EXPECT_FALSE(ArmyValue::Boss(Tables(), 1011));
    EXPECT_FALSE(ArmyValue::Boss(Tables(), 424242));
    EXPECT_TRUE(ArmyValue::BossStage(Tables(), 20));  // Stage_020 is led by the shaman chief
    EXPECT_FALSE(ArmyValue::BossStage(Tables(), 19));
    EXPECT_FALSE(ArmyValue::BossStage(Tables(), 4242));  // no such stage
}

// The shipped stages' enemy value climbs smoothly after the opening: from stage kSmoothFrom no stage
// is more than kMaxStep times the one before, except a boss stage (one whose formation holds a boss),
// which is a clear step above the stage before and is followed by an easier stage. The first stages climb
// faster on purpose, from a first fight any army wins to one that asks for the starting gold.
// A content edit that breaks the curve fails here.
TEST_F(ArmyValueTables, ShippedStagesRiseSmoothlyAndBossesAreFollowedByAnEasierStage) {
    constexpr double kMaxStep = 1.4;  // in enemy value; the report's neighbour band measures winning armies
    constexpr size_t kSmoothFrom = 6;
    // The balance report's bands hold a boss to 1.3-1.6 times the stage before in the smallest army
    // that wins; in enemy value, which weighs kinds differently, it only has to be a clear step.
    constexpr double kBossStep[2] = {1.1, 1.7};
    const TableData& tables = Tables();
    ASSERT_FALSE(tables.BattleStage.empty());
    std::vector<std::int64_t> value(tables.BattleStage.size() + 1, 0);
    std::vector<bool> boss(value.size(), false);
    int bosses = 0;
    for (size_t s = 1; s < value.size(); ++s) {
        const BattleStageDefine* stage = tables.GetBattleStageByID(static_cast<std::int64_t>(s));
        ASSERT_NE(stage, nullptr) << "stage " << s;
        value[s] = ArmyValue::Stage(tables, static_cast<std::int64_t>(s));
        ASSERT_GT(value[s], 0) << "stage " << s;
        boss[s] = ArmyValue::BossStage(tables, static_cast<std::int64_t>(s));
        bosses += boss[s];
        if (s > 1) {
            EXPECT_GT(value[s], value[s - 1] / 2) << "stage " << s << " drops to less than half the stage before";
        }
        if (s >= kSmoothFrom && !boss[s]) {
            EXPECT_LE(static_cast<double>(value[s]), kMaxStep * static_cast<double>(value[s - 1]))
                << "stage " << s << " is worth " << value[s] << " against " << value[s - 1] << " before it";
        }
        if (s > 1 && boss[s]) {
            const double step = static_cast<double>(value[s]) / static_cast<double>(value[s - 1]);
            EXPECT_TRUE(step >= kBossStep[0] && step <= kBossStep[1]) << "boss stage " << s << " is " << step << " times the stage before";
        }
        if (s > 1 && boss[s - 1]) {
            EXPECT_LT(value[s], value[s - 1]) << "stage " << s << " follows a boss stage and should be easier";
        }
    }
    EXPECT_GT(bosses, 0) << "no stage has a boss";
    // The reporting server's page marks the boss stages from the balance sheet: it lists exactly these.
    std::set<std::int64_t> derived;
    for (size_t s = 1; s < boss.size(); ++s)
        if (boss[s]) derived.insert(static_cast<std::int64_t>(s));
    const auto sheet = std::filesystem::path(FM_CONTENT_DIR) / "balance" / "BossStages.csv";
    EXPECT_EQ(DashboardPage::LoadBossStages(sheet.string()), derived) << sheet;
    // After the last designed stage come the random ones: each formation of theirs is easier than
    // a boss at the end, and no steeper than a step above it otherwise.
    ASSERT_FALSE(tables.RandomStage.empty());
    const bool lastIsBoss = boss.back();
    for (const std::string& name : tables.RandomStage.front()->FormationFileName) {
        EnemyFormation f;
        ASSERT_TRUE(f.Load(name)) << name;
        const std::int64_t v = ArmyValue::Formation(tables, f);
        if (lastIsBoss) {
            EXPECT_LT(v, value.back()) << name;
        } else {
            EXPECT_LE(static_cast<double>(v), kMaxStep * static_cast<double>(value.back())) << name;
        }
    }
}

}  // namespace
