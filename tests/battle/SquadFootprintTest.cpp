// Squads in neighbouring cells read as separate squads: every figure stands inside its own cell with
// a margin, and on screen no figure is drawn into the squad beside it or below its cell's near edge.
#include "battle/AllyController.h"
#include "support/BattleSceneTest.h"
#include "battle/BattleController.h"
#include "battle/FigureBounds.h"
#include "battle/KnightGrid.h"
#include "battle/MainBattleController.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::GameObject;
using engine::Vector3;

namespace {

class SquadFootprintTest : public fmtest::BattleSceneTest {};

TEST_F(SquadFootprintTest, EveryFigureStandsInsideItsCellWithAMargin) {
    engine::Screen::SetSize(540, 960);
    // The largest squads of every kind (level 8: up to nine models, the largest scale), each cell's
    // neighbours of other kinds.
    const TableData& t = DataManager::Instance().csvData;
    PlayerConfig& p = SaveManager::Instance().playerConfig;
    p.curLevelID = 30;
    p.UnlockAllArmyCell();
    const int64_t top[] = {8, 16, 24, 32, 40, 48, 56};
    for (int i = 0; i < KnightGrid::kCellCount; ++i) p.AddArmy(i, top[i % 7], t.GetKnightArmyByID(top[i % 7])->ArmyNum);
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    BattleController* battle = LoadBattle("Battle_Grass", true);
    ASSERT_NE(battle, nullptr);
    Step(2);
    const float half = KnightGrid::kCellSpacing * 0.5f;
    for (const bool campOpen : {false, true}) {
        SCOPED_TRACE(campOpen ? "camp open" : "camp closed");
        if (campOpen) {
            GameObject::Find("BattleScreen")->GetComponent<MainBattleController>()->OnClickCampBtn();
            StepSeconds(3.0f);
        }
        engine::Camera* cam = engine::Camera::main();
        for (int i = 0; i < KnightGrid::kCellCount; ++i) {
            AllyController* cell = battle->AllyCell(i);
            ASSERT_NE(cell, nullptr);
            ASSERT_EQ(static_cast<int>(cell->models().size()), t.GetKnightArmyByID(top[i % 7])->ArmyNum);
            const Vector3 mid = battle->GridIndexToPosition(i);
            const float nearEdgeY = std::max(cam->WorldToScreenPoint(mid + Vector3(half, 0, half)).y, cam->WorldToScreenPoint(mid + Vector3(half, 0, -half)).y);
            for (GameObject* m : cell->models()) {
                ASSERT_NE(m, nullptr);
                // Across the field, the whole figure (shields included) keeps a third of a unit from the
                // cell's sides (it swings a little as it idles); its stand (where it is and its shadow) keeps half a unit all round.
                Vector3 lo, hi;
                ASSERT_TRUE(FigureBounds::WorldBox(*m, lo, hi));
                EXPECT_GE(half - std::max(hi.z - mid.z, mid.z - lo.z), 0.35f) << "cell " << i << " unit " << cell->soldierID;
                const Vector3 at = m->transform().position() - mid;
                const float stand = 0.45f * m->transform().lossyScale().x;
                EXPECT_GE(half - std::max(std::abs(at.x), std::abs(at.z)) - stand, 0.5f) << "cell " << i << " unit " << cell->soldierID;
                // On screen the figure's feet stay above the near edge of its own cell.
                const auto drawn = FigureBounds::ScreenRect(*m, *cam);
                ASSERT_TRUE(drawn.has_value());
                EXPECT_GT(drawn->minY, nearEdgeY + 8.0f) << "cell " << i << " unit " << cell->soldierID;
            }
            // No part of a figure is drawn over a part of a figure of the squad beside it.
            if (i % KnightGrid::kSize == KnightGrid::kSize - 1) continue;
            float gap = 1e9f;
            for (GameObject* a : cell->models())
                for (GameObject* b : battle->AllyCell(i + 1)->models())
                    for (const auto& ra : FigureBounds::PartRects(*a, *cam))
                        for (const auto& rb : FigureBounds::PartRects(*b, *cam))
                            if (ra.maxY >= rb.minY && rb.maxY >= ra.minY) gap = std::min(gap, std::max(rb.minX - ra.maxX, ra.minX - rb.maxX));
            EXPECT_GE(gap, 10.0f) << "pixels between the squads of cells " << i << " and " << i + 1;
        }
    }
}

}  // namespace
