// A battle scene opened directly by the auto player gets the tables, the save and an army first.
#include "support/FlowTest.h"

#include "app/StageFlow.h"

// Both cases call PrepareDirectStart straight away, with no splash run before it, and then read
// the outcome from the DataManager and SaveManager singletons.
class DirectStartTest : public fmtest::FlowTest {
protected:
    static PlayerConfig& Player() { return SaveManager::Instance().playerConfig; }
};

TEST_F(DirectStartTest, NewPlayerGetsTheTablesTheSaveAndTheStartingArmy) {
    // The tables live in a singleton, so without this an earlier load in the same process could
    // satisfy the IsLoaded check.
    DataManager::Instance().ResetForTests();
    StageFlow::PrepareDirectStart();
    EXPECT_TRUE(DataManager::Instance().IsLoaded());
    EXPECT_FALSE(DataManager::Instance().csvData.KnightArmy.empty());
    EXPECT_TRUE(SaveManager::Instance().file);
    EXPECT_TRUE(Player().IsInitArmy());
}

TEST_F(DirectStartTest, ReturningPlayerKeepsTheSavedFormation) {
    SaveManager::Instance().Init();
    // The starting army fills four cells, so adding it over this one squad would raise the count
    // below from 1 to 5.
    Player().AddArmy(12, 1001, 3);
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    Relaunch();
    StageFlow::PrepareDirectStart();
    ASSERT_TRUE(Player().IsInitArmy());
    int units = 0;
    for (const auto& c : Player().armyCells) units += c.armyID > 0 ? 1 : 0;
    EXPECT_EQ(units, 1) << "no starting army is added over a saved one";
    EXPECT_EQ(Player().armyCells[12].armyID, 1001);
}
