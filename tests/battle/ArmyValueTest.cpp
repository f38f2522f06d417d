// The army's worth: the soldier formula, unknown IDs, and sums over the shipped tables' grids and formations.
#include "battle/ArmyValue.h"
#include "battle/EnemyFormation.h"
#include "data/DataManager.h"
#include "data/PlayerFormationCell.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
