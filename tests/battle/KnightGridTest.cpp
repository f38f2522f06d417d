// The placement grid's index and position rules, and the recycle area test.
#include "battle/KnightGrid.h"
#include "platform/GameObject.h"
#include "platform/physics/PlaneCollider.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

using engine::Vector3;

namespace {

class KnightGridTest : public fmtest::EngineTest {};

TEST(KnightGridRules, PositionToGridIndexRoundsHalvesToEven) {
    const KnightGrid g(20.0f);  // S = (20, 10, 8)
    struct Case {
        Vector3 p;
        int index;
    } cases[] = {
        {{20, 0, 8}, 0},        // the start cell
        {{24, 0, 8}, 5},        // one row along +X
        {{20, 0, 4}, 1},        // one column along -Z
        {{36, 0, -8}, 24},      // the far corner
        {{22, 0, 8}, 0},        // row 0.5 rounds to 0
        {{26, 0, 8}, 10},       // row 1.5 rounds to 2
        {{30, 0, 8}, 10},       // row 2.5 rounds to 2
        {{20, 0, 2}, 2},        // column 1.5 rounds to 2
        {{20, 0, -2}, 2},       // column 2.5 rounds to 2
        {{22.1f, 0, 8}, 5},     // just past the half
        {{16, 0, 8}, 5},        // behind the start: the distance counts, not the side
        {{20, 0, -12}, 5},      // column 5 is not clamped: it reads as the next row's first cell
        {{44, 0, 8}, 30},       // row 6: out of the grid, callers check the range
    };
    for (const auto& c : cases) EXPECT_EQ(g.PositionToGridIndex(c.p), c.index) << c.p.x << "," << c.p.z;
}

TEST(KnightGridRules, ProbePointsAndBounds) {
    const KnightGrid g(20.0f);
    EXPECT_EQ(g.ProbePoint(0), Vector3(20, 10, 8));
    EXPECT_EQ(g.ProbePoint(7), Vector3(24, 10, 0));   // row 1, column 2
    EXPECT_EQ(g.ProbePoint(24), Vector3(36, 10, -8));
    for (int i = 0; i < KnightGrid::kCellCount; ++i) EXPECT_EQ(g.PositionToGridIndex(g.ProbePoint(i)), i);

    EXPECT_TRUE(g.PosInGrid({18, 0, 10}));
    EXPECT_TRUE(g.PosInGrid({38, 0, -10}));
    EXPECT_FALSE(g.PosInGrid({17.9f, 0, 0}));
    EXPECT_FALSE(g.PosInGrid({38.1f, 0, 0}));
    EXPECT_FALSE(g.PosInGrid({25, 0, 10.1f}));
    EXPECT_FALSE(g.PosInGrid({25, 0, -10.1f}));
    EXPECT_EQ(g.RecycleProbePoint(), Vector3(40, 10, 0));
}

TEST(KnightGridRules, RecycleArea) {
    EXPECT_FALSE(KnightGrid::PosInRecycleGrid(std::nullopt, {40, 0, 0}));
    const std::optional<Vector3> a = Vector3(40, 0.4f, 0);
    EXPECT_TRUE(KnightGrid::PosInRecycleGrid(a, {41.875f, 5, 9.375f}));
    EXPECT_TRUE(KnightGrid::PosInRecycleGrid(a, {38.125f, 0, -9.375f}));
    EXPECT_FALSE(KnightGrid::PosInRecycleGrid(a, {42, 0, 0}));
    EXPECT_FALSE(KnightGrid::PosInRecycleGrid(a, {40, 0, -9.5f}));
}

TEST_F(KnightGridTest, CellPositionIsTheGroundUnderTheProbeOrZero) {
    // Ground only under the first two rows (x 18..26), 0.5 high.
    auto* ground = engine::GameObject::Create("Ground");
    auto* plane = ground->AddComponent<engine::PlaneCollider>();
    plane->size = {8, 40};
    ground->transform().setPosition({22, 0.5f, 0});
    Step();

    const KnightGrid g(20.0f);
    EXPECT_EQ(g.GridIndexToPosition(0), Vector3(20, 0.5f, 8));
    EXPECT_EQ(g.GridIndexToPosition(9), Vector3(24, 0.5f, -8));
    EXPECT_EQ(g.GridIndexToPosition(10), Vector3(0, 0, 0));  // row 2 has no ground
    EXPECT_FALSE(KnightGrid::GroundUnder(g.RecycleProbePoint()).has_value());
}

}  // namespace
