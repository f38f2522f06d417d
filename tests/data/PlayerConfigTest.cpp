// Player record operations: defaults, formation cells, camp order, merges and the debug text.
#include "data/PlayerConfig.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "platform/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace {

// Checks the player record's own operations: each test starts from the default record, changes it
// and compares fields or whole cells afterwards. A whole-cell comparison takes in the lock as well
// as the unit, so a lock that changes by mistake fails too. The merge tests also need unit
// records, so their fixture fills the shared table data by hand. Cell indexes count from 0 here,
// while the debug text numbers the cells from 1.
PlayerConfig Fresh() { return PlayerConfig::Defaults(); }

// The IDs of the first n camp cells.
std::vector<std::int64_t> CampIDs(const PlayerConfig& c, std::size_t n) {
    std::vector<std::int64_t> ids;
    // The second bound makes n larger than the camp harmless: the list is just shorter. Empty
    // cells are listed as ID 0.
    for (std::size_t i = 0; i < n && i < c.campCells.size(); ++i) ids.push_back(c.campCells[i].armyID);
    return ids;
}
using Ids = std::vector<std::int64_t>;

TEST(PlayerConfigTest, DefaultsAreAFirstStart) {
    const PlayerConfig c = Fresh();
    EXPECT_EQ(c.gold, 2000);
    EXPECT_EQ(c.curLevelID, 0);
    EXPECT_EQ(c.NextLevel(), 1);
    ASSERT_EQ(c.armyCells.size(), 25u);
    // A formation cell reads as unit ID, count and lock, so all 25 start empty and locked.
    for (const auto& cell : c.armyCells) EXPECT_EQ(cell, (PlayerFormationCell{0, 0, true}));
    EXPECT_EQ(c.curUnlockCampCount, GlobalConstant::CampUnlockNumber);
    ASSERT_EQ(c.campCells.size(), 20u);
    for (const auto& cell : c.campCells) EXPECT_EQ(cell, PlayerCampCell{});
    EXPECT_FALSE(c.IsInitArmy());
    EXPECT_FALSE(c.IsCampFull());
}

TEST(PlayerConfigTest, CampLocksFollowTheUnlockCount) {
    PlayerConfig c = Fresh();
    c.curUnlockCampCount = 3;
    // The locks follow from the count: with 3, cells 0 to 2 are open and 3 to 19 locked.
    c.InitCampCells();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.campCells[i].isLock, i >= 3) << i;
    // Four units are offered to three open cells. The last one finds no place, and the camp counts
    // as full although 17 locked cells are empty.
    for (int i = 0; i < 4; ++i) c.AddCampSoldier(10 + i, 1, 1);
    EXPECT_EQ(c.GetSoldierInCampCount(), 3);
    EXPECT_TRUE(c.IsCampFull());
    // Sorting moves units forward but keeps the locked cells behind the unlocked ones.
    c.ClearCampSoldier(0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.campCells[i].isLock, i >= 3) << i;
}

TEST(PlayerConfigTest, UnlockArmyCells) {
    struct Case {
        std::vector<int> indexes;
        std::vector<int> unlocked;
    };
    std::vector<int> all;
    for (int i = 0; i < 25; ++i) all.push_back(i);
    // -1 opens the whole grid only when it stands alone: {-1, 4} opens just cell 4. Indexes
    // outside 0 to 24 are skipped without stopping the valid ones beside them.
    const Case cases[] = {
        {{-1}, all},
        {{-1, 4}, {4}},
        {{}, {}},
        {{3, 25, -2, 24}, {3, 24}},
    };
    for (const Case& k : cases) {
        PlayerConfig c = Fresh();
        c.UnlockArmyCells(k.indexes);
        std::vector<int> got;
        for (int i = 0; i < 25; ++i)
            if (!c.IsLock(i)) got.push_back(i);
        EXPECT_EQ(got, k.unlocked) << ::testing::PrintToString(k.indexes);
    }
    PlayerConfig c = Fresh();
    c.UnlockAllArmyCell();
    // The indexes just outside the grid read as locked even when each cell in it is open.
    EXPECT_TRUE(c.IsLock(-1));
    EXPECT_TRUE(c.IsLock(25));
}

TEST(PlayerConfigTest, FormationCellsPlaceClearAndExchange) {
    PlayerConfig c = Fresh();
    // Placing a unit in a locked cell also opens that cell.
    c.AddArmy(2, 11, 4);
    c.AddArmy(5, 12, 6);
    EXPECT_EQ(c.armyCells[2], (PlayerFormationCell{11, 4, false}));
    EXPECT_TRUE(c.IsInitArmy());

    c.ExchangeArmy(2, 5);
    EXPECT_EQ(c.armyCells[2], (PlayerFormationCell{12, 6, false}));
    EXPECT_EQ(c.armyCells[5], (PlayerFormationCell{11, 4, false}));
    c.ExchangeArmy(2, 9);  // with an empty locked cell: the lock travels too
    EXPECT_EQ(c.armyCells[2], (PlayerFormationCell{0, 0, true}));
    EXPECT_EQ(c.armyCells[9], (PlayerFormationCell{12, 6, false}));

    // Exactly one index given: that cell is emptied, its lock kept.
    c.ExchangeArmy(-1, 9);
    EXPECT_EQ(c.armyCells[9], (PlayerFormationCell{0, 0, false}));
    // The invalid index may stand on either side; the valid one names the cell to empty.
    c.ExchangeArmy(5, -1);
    EXPECT_EQ(c.armyCells[5], (PlayerFormationCell{0, 0, false}));

    // The four calls below must leave the record equal to this copy. The log capture has to exist
    // before them, and one message about the range is enough.
    const PlayerConfig before = c;
    engine::LogCapture log;
    c.ExchangeArmy(-1, -3);
    c.ExchangeArmy(3, 25);
    c.AddArmy(25, 1, 1);
    c.ClearArmy(-1);
    EXPECT_EQ(c, before);
    EXPECT_TRUE(log.Contains("out of range"));
}

TEST(PlayerConfigTest, GoldAndBoxCountStayWithinBounds) {
    PlayerConfig c = Fresh();
    c.SubGold(500);
    EXPECT_EQ(c.gold, 1500);
    // Spending more than there is stops at 0: 1500 less 5000 does not go negative.
    c.SubGold(5000);
    EXPECT_EQ(c.gold, 0);

    c.boxOpenCount = 18;
    c.AddBoxOpenCount();
    EXPECT_EQ(c.boxOpenCount, 19);
    c.AddBoxOpenCount();
    EXPECT_EQ(c.boxOpenCount, GlobalConstant::MaxBoxOpenCount);
    // A negative count is brought up to 0 and not counted on from where it stood, which would give
    // -4.
    c.boxOpenCount = -5;
    c.AddBoxOpenCount();
    EXPECT_EQ(c.boxOpenCount, 0);

    c.IncreaseLevel();
    EXPECT_EQ(c.curLevelID, 1);
    EXPECT_EQ(c.NextLevel(), 2);
}

TEST(PlayerConfigTest, CampIsSortedByKindOrByStarAfterEveryChange) {
    PlayerConfig c = Fresh();
    c.AddCampSoldier(30, 3, 1);
    c.AddCampSoldier(10, 1, 3);
    c.AddCampSoldier(20, 2, 2);
    // Kinds 3, 1, 2 went in and come out ascending, with the empty cell behind the units.
    EXPECT_EQ(CampIDs(c, 4), (Ids{10, 20, 30, 0}));

    c.campSortType = 1;
    c.ReplaceCampSoldier(0, 40, 4, 5);  // 10 -> 40 (star 5)
    // By star the highest comes first: 5, 2, 1. By kind, unit 40 (kind 4) would stand last, so
    // this order shows which sort ran.
    EXPECT_EQ(CampIDs(c, 4), (Ids{40, 20, 30, 0}));

    // Setting the field moves nothing by itself; the units change places at the next camp
    // operation.
    c.campSortType = 0;
    c.ClearCampSoldier(99);  // invalid: nothing cleared, still sorted
    EXPECT_EQ(CampIDs(c, 4), (Ids{20, 30, 40, 0}));
    // Index 0 means the cell as it stands after the last sort, so this removes unit 20 and the
    // others close up.
    c.ClearCampSoldier(0);
    EXPECT_EQ(CampIDs(c, 3), (Ids{30, 40, 0}));
    EXPECT_EQ(c.GetSoldierInCampCount(), 2);
}

TEST(PlayerConfigTest, AddingToAFullCampAddsNothingButSorts) {
    PlayerConfig c = Fresh();
    // The cells are written directly because AddCampSoldier would sort them at once. IDs 100 to
    // 119 get kinds 20 down to 1, so sorting by kind reverses them: cell 0 ends with 119.
    for (int i = 0; i < 20; ++i) c.campCells[i] = PlayerCampCell{100 + i, 20 - i, 1, false};  // kinds descending
    ASSERT_TRUE(c.IsCampFull());
    c.AddCampSoldier(7, 1, 1);
    EXPECT_EQ(c.GetSoldierInCampCount(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.campCells[i].armyID, 119 - i) << i;
}

// Fixture for merges, which find a unit's next level in the table data. That data belongs to a
// singleton, so it is emptied before and after each test; records left behind would change what
// merges in another one.
class CampMergeTest : public ::testing::Test {
protected:
    void SetUp() override { DataManager::Instance().csvData.Clear(); }
    void TearDown() override { DataManager::Instance().csvData.Clear(); }
    // A unit record as the table file would hold it.
    static void AddKnight(std::int64_t id, std::int32_t kind, std::int32_t star, std::int64_t levelUp) {
        auto r = std::make_shared<KnightArmyDefine>();
        r->ID = id;
        r->SoldierKind = kind;
        r->QualityLv = star;
        r->LevelUpId = levelUp;
        TableData& t = DataManager::Instance().csvData;
        // The list and the ID index share one record, so walking the rows and looking up an ID
        // agree.
        t.KnightArmy.push_back(r);
        t._KnightArmyByID[id] = r;
    }
    // The units in the camp, in ID order; they must all stand before the empty cells.
    static std::vector<std::int64_t> Units(const PlayerConfig& c) {
        std::vector<std::int64_t> ids;
        for (const auto& cell : c.campCells) {
            // Stopping at the first empty cell is what checks the packing: a unit behind a gap is
            // left out of ids, and the count below no longer matches.
            if (!cell.HasUnit()) break;
            ids.push_back(cell.armyID);
        }
        EXPECT_EQ(static_cast<int>(ids.size()), c.GetSoldierInCampCount());
        // Sorted by ID so that the expected lists do not depend on the camp's own order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(CampMergeTest, MergesChainUntilNoPairIsLeft) {
    // The arguments are ID, kind, star and the ID of the next level, where 0 ends the line: 1
    // becomes 2, 2 becomes 3.
    AddKnight(1, 1, 1, 2);
    AddKnight(2, 1, 2, 3);
    AddKnight(3, 1, 3, 0);
    AddKnight(5, 2, 1, 0);  // no next level: never merges
    struct Case {
        const char* what;
        std::vector<std::int64_t> camp;
        std::vector<std::int64_t> after;
    };
    // Two equal units make one of the next level, and the result can merge again: 1,1,1,1 gives
    // 2,2 and then 3. Eight give two of level 3, which stay, since 3 has no next level.
    const Case cases[] = {
        {"four level 1 become one level 3", {1, 1, 1, 1}, {3}},
        {"three level 1 leave a level 2 and a level 1", {1, 1, 1}, {1, 2}},
        {"a new level 2 merges with one already there", {2, 1, 1}, {3}},
        {"two level 3 stay", {3, 3}, {3, 3}},
        {"units without a next level stay", {5, 5, 1}, {1, 5, 5}},
        {"eight level 1 become two level 3", {1, 1, 1, 1, 1, 1, 1, 1}, {3, 3}},
    };
    for (const Case& k : cases) {
        PlayerConfig c = Fresh();
        // Starts sorted by star, so that the check for 0 below shows the merge setting the order
        // back to kind.
        c.campSortType = 1;
        const TableData& t = DataManager::Instance().csvData;
        for (auto id : k.camp) {
            const KnightArmyDefine* r = t.GetKnightArmyByID(id);
            c.AddCampSoldier(id, r->SoldierKind, r->QualityLv);
        }
        // The result is false in each of these cases, merged or not, so only the camp tells what
        // happened.
        EXPECT_FALSE(c.CombineCampSoldier());
        EXPECT_EQ(Units(c), k.after) << k.what;
        EXPECT_EQ(c.campSortType, 0) << k.what;
        for (const auto& cell : c.campCells) {
            if (!cell.HasUnit()) {
                // A cell freed by a merge must be wholly reset, with no kind or star left from the
                // unit used up.
                EXPECT_EQ(cell, PlayerCampCell{}) << k.what;
                continue;
            }
            // The cell keeps its own copy of kind and star, so a merged unit must take both from
            // its new record.
            const KnightArmyDefine* r = t.GetKnightArmyByID(cell.armyID);
            EXPECT_EQ(cell.armyKind, r->SoldierKind) << k.what;
            EXPECT_EQ(cell.armyStar, r->QualityLv) << k.what;
        }
    }
}

TEST_F(CampMergeTest, MissingNextLevelRecordMergesNothing) {
    AddKnight(1, 1, 1, 99);  // 99 is not in the table
    PlayerConfig c = Fresh();
    c.AddCampSoldier(1, 1, 1);
    c.AddCampSoldier(1, 1, 1);
    c.CombineCampSoldier();
    // The pair must not be used up for a unit that cannot be made.
    EXPECT_EQ(Units(c), (std::vector<std::int64_t>{1, 1}));
}

// The first-session hints followed are kept; a save written before they were kept is a player who
// has played already and sees none, while a new save sees them all.
TEST(PlayerConfigTest, HintsFollowedSurviveTheSaveAndOldSavesSkipThem) {
    PlayerConfig c = Fresh();
    EXPECT_EQ(c.guideSeen, 0);
    c.guideSeen = 0b0101;
    EXPECT_EQ(PlayerConfig::FromJson(c.ToJson()).guideSeen, 0b0101);
    // Without the key the record looks like an older save, and the stage then decides: stage 0
    // gives 0, stage 3 gives -1, which has every bit set and so marks each hint as followed.
    nlohmann::json old = Fresh().ToJson();
    old.erase("guideSeen");
    EXPECT_EQ(PlayerConfig::FromJson(old).guideSeen, 0) << "a first start";
    old["curLevelID"] = 3;
    EXPECT_EQ(PlayerConfig::FromJson(old).guideSeen, -1) << "a player who has won stages";
}

TEST(PlayerConfigTest, DebugText) {
    PlayerConfig c = Fresh();
    c.gold = 35;
    c.diamond = 2;
    c.curLevelID = 4;
    // The debug text prints this field under the label timestampOfGather.
    c.saveTime = 1700000000;
    c.AddArmy(1, 6, 3);
    const std::string s = c.ToString();
    EXPECT_EQ(s.substr(0, s.find("cell1")), "PlayerConfig gold=35 diamond=2 curLevelID=4 armyCells=25 timestampOfGather=1700000000\n");
    // The unit placed at index 1 appears as cell2.
    EXPECT_NE(s.find("\ncell1:ID=0 num=0 lock=True\ncell2:ID=6 num=3 lock=False\ncell3:"), std::string::npos);
    EXPECT_TRUE(s.ends_with("\ncell24:ID=0 num=0 lock=True\ncell25:ID=0 num=0 lock=True\n"));
}

}  // namespace
