// Lookups by ID, their defaults and log lines, and clearing.
#include "data/TableData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the by-ID lookups of a hand-filled TableData and what Clear leaves behind. SetUp puts
// each row into both the row list and the ID index, sharing one object, so a lookup can be
// compared by address with the list's entry. A log target attached for the length of a test
// collects the lines, which lets a test tell a silent result from a reported miss.
class TableDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback holds this fixture's address, so TearDown has to detach it before the
        // fixture is destroyed.
        mTarget = TableData::TableLogger.AddTarget([this](int level, std::string_view text) {
            lines.push_back(std::to_string(level) + " " + std::string(text));
        });
        auto unit = std::make_shared<KnightArmyDefine>();
        unit->ID = 5;
        tables.KnightArmy.push_back(unit);
        tables._KnightArmyByID[5] = unit;
        auto gold = std::make_shared<GoldOutputDefine>();
        gold->ID = 2;
        tables.GoldOutput.push_back(gold);
        tables._GoldOutputByID[2] = gold;
    }
    void TearDown() override { TableData::TableLogger.RemoveTarget(mTarget); }

    TableData tables;
    std::vector<std::string> lines;
    int mTarget = 0;
};

TEST_F(TableDataTest, LookupsReturnTheRowTheDefaultOrNoneWithAnErrorLine) {
    EXPECT_EQ(tables.GetKnightArmyByID(5), tables.KnightArmy[0].get());
    EXPECT_EQ(tables.GetGoldOutputByID(2), tables.GoldOutput[0].get());
    EXPECT_TRUE(lines.empty());

    const KnightArmyDefine fallback;
    EXPECT_EQ(tables.GetKnightArmyByID(0, &fallback), &fallback);
    EXPECT_TRUE(lines.empty()) << "a miss with a default is silent";

    EXPECT_EQ(tables.GetKnightArmyByID(0), nullptr);
    // 9000000000 does not fit in 32 bits: a key cut to int32 would be looked up and logged as
    // 410065408.
    EXPECT_EQ(tables.GetKnightArmyByID(9000000000LL), nullptr) << "int64 keys";
    EXPECT_EQ(tables.GetRewardBoxByID(7), nullptr);
    EXPECT_EQ(tables.GetTrapByID(3), nullptr);
    // Comparing the whole vector also fixes the order and shows that each miss logs exactly one
    // line.
    EXPECT_EQ(lines, (std::vector<std::string>{"3 GetKnightArmyByID failed, ID: 0", "3 GetKnightArmyByID failed, ID: 9000000000",
                                               "3 GetRewardBoxByID failed, ID: 7", "3 GetTrapByID failed, ID: 3"}));
}

TEST_F(TableDataTest, ClearEmptiesListsAndIndexes) {
    tables.Clear();
    EXPECT_TRUE(tables.KnightArmy.empty());
    EXPECT_TRUE(tables.GoldOutput.empty());
    // The index owns its rows through shared pointers, so a row left there would still be found
    // after the list was emptied.
    EXPECT_EQ(tables.GetKnightArmyByID(5), nullptr);
    EXPECT_EQ(tables.GetGoldOutputByID(2), nullptr);
}

}  // namespace
