// Reading the army without touching it: each squad on the grid carries its level in stars.
#include "support/BattleSceneTest.h"
#include "battle/BattleController.h"
#include "battle/GridStarsView.h"
#include "battle/MainBattleController.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <map>

using engine::GameObject;

namespace {

class GridStarsViewTest : public fmtest::BattleSceneTest {};

TEST_F(GridStarsViewTest, EverySquadOnTheGridShowsItsLevelUnderItsFeetUntilTheFight) {
    engine::Screen::SetSize(540, 960);
    const TableData& t = DataManager::Instance().csvData;
    // The infantry family's levels 1, 2, 3 and 6 (six stars: the small row) on four cells.
    std::map<int, int64_t> idOfLevel;
    for (int64_t id = 1; id > 0 && idOfLevel.size() < 8; id = t.GetKnightArmyByID(id)->LevelUpId) idOfLevel[t.GetKnightArmyByID(id)->QualityLv] = id;
    const std::map<int, int> levelOfCell{{1, 1}, {2, 2}, {3, 3}, {7, 6}};
    PlayerConfig& p = SaveManager::Instance().playerConfig;
    p.curLevelID = 1;
    for (auto [cell, level] : levelOfCell) p.AddArmy(cell, idOfLevel.at(level), t.GetKnightArmyByID(idOfLevel.at(level))->ArmyNum);
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    BattleController* battle = LoadBattle("Battle_Grass", true);
    ASSERT_NE(battle, nullptr);
    Step(2);
    GameObject* holder = GameObject::Find("GridStars");
    ASSERT_NE(holder, nullptr);
    auto* view = holder->GetComponent<GridStarsView>();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 25; ++i) {
        const auto it = levelOfCell.find(i);
        EXPECT_EQ(view->StarsAt(i), it == levelOfCell.end() ? 0 : it->second) << "cell " << i;
        if (it == levelOfCell.end()) continue;
        const engine::Vector3 feet = engine::Camera::main()->WorldToScreenPoint(battle->GridIndexToPosition(i));
        const engine::Vector2 stars = view->StarsScreenAt(i);
        EXPECT_NEAR(stars.x, feet.x, 2.0f) << "cell " << i;
        EXPECT_LT(stars.y, feet.y) << "cell " << i << ": under the feet, not over the figure";
        EXPECT_GT(stars.y, feet.y - 40) << "cell " << i;
    }
    // Once the fight is on the squads leave their cells: no stars.
    GameObject::Find("BattleScreen")->GetComponent<MainBattleController>()->BeginBattle();
    for (int i = 0; i < 60 * 20 && !battle->IsFightStarted(); ++i) Step();
    ASSERT_TRUE(battle->IsFightStarted());
    Step();
    for (int i = 0; i < 25; ++i) EXPECT_EQ(view->StarsAt(i), 0) << "cell " << i;
    // Nor once it is over: the cells still hold the formation, but no squad stands there.
    for (int i = 0; i < 60 * 90 && battle->IsFightStarted(); ++i) Step();
    ASSERT_FALSE(battle->IsFightStarted()) << "the battle ends";
    Step(2);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(view->StarsAt(i), 0) << "cell " << i << " after the battle";
}

}  // namespace
