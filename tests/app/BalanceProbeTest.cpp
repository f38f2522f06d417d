// The probe's ladder of reference armies: each rung at least as strong as the one below it.
#include "app/BalanceProbe.h"
#include "app/PracticeBattle.h"
#include "data/DataManager.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BalanceProbeLadder : public fmtest::EngineTest {
protected:
    void SetUp() override {
        fmtest::EngineTest::SetUp();
        DataManager::Instance().InitData();
        ASSERT_TRUE(DataManager::Instance().IsLoaded());
    }
};

// The unit of each cell, in the order the grid fills.
std::vector<std::int64_t> Cells(const std::string& text) {
    std::vector<PracticeBattle::Cells> parsed;
    std::string error;
    EXPECT_TRUE(PracticeBattle::ParseArmy(text, parsed, error)) << text << ": " << error;
    std::vector<std::int64_t> out;
    for (const auto& c : parsed) out.insert(out.end(), static_cast<size_t>(c.count), c.unitId);
    return out;
}

bool Guardian(std::int64_t id) { return id >= 41 && id <= 48; }
bool Archer(std::int64_t id) { return id >= 9 && id <= 16; }

TEST_F(BalanceProbeLadder, EachRungAddsASquadOrRaisesOneInItsCell) {
    const auto ladder = BalanceProbe::Ladder(DataManager::Instance().csvData);
    ASSERT_GE(ladder.size(), 2u);
    EXPECT_EQ(ladder.front().text, "41");
    EXPECT_EQ(ladder.back().text, "48x10,16x15");
    for (size_t i = 1; i < ladder.size(); ++i) {
        const auto& below = ladder[i - 1];
        const auto& rung = ladder[i];
        SCOPED_TRACE(below.text + " -> " + rung.text);
        EXPECT_GT(rung.value, below.value);
        const auto a = Cells(below.text), b = Cells(rung.text);
        for (std::int64_t id : b) EXPECT_TRUE(Guardian(id) || Archer(id)) << id;
        if (b.size() == a.size() + 1) {
            // One squad more of level 1, and no fewer of either kind.
            int guardians[2] = {0, 0}, archers[2] = {0, 0};
            for (std::int64_t id : a) ++(Guardian(id) ? guardians : archers)[0];
            for (std::int64_t id : b) ++(Guardian(id) ? guardians : archers)[1];
            EXPECT_GE(guardians[1], guardians[0]);
            EXPECT_GE(archers[1], archers[0]);
            for (std::int64_t id : b) EXPECT_TRUE(id == 41 || id == 9) << id;
        } else {
            // The same cells, one of them a level up and of the same kind.
            ASSERT_EQ(b.size(), a.size());
            ASSERT_EQ(b.size(), 25u);
            int raised = 0;
            for (size_t c = 0; c < a.size(); ++c)
                if (a[c] != b[c]) {
                    ++raised;
                    EXPECT_EQ(b[c], a[c] + 1) << "cell " << c;
                    EXPECT_EQ(Guardian(b[c]), Guardian(a[c])) << "cell " << c;
                }
            EXPECT_EQ(raised, 1);
        }
    }
}

}  // namespace
