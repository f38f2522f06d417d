// Hit tests of the three area shapes.
#include "battle/AttackArea.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vector3;

namespace {

// Puts the sine on x and the cosine on z because bearings here run from +Z towards +X: 90 degrees
// at distance 3 gives (3, 0, 0).
Vector3 AtBearing(float deg, float dist) {
    const float r = glm::radians(deg);
    return Vector3(std::sin(r) * dist, 0, std::cos(r) * dist);
}

TEST(AttackAreaTest, SectorIsNotWrappedRoundNorth) {
    const Vector3 c(0, 0, 0);
    // Width 60 about direction 10 spans -20 to 40 degrees. Bearings never go negative, so the part
    // below zero is not matched as 340 to 359 and only 0 to 40 hits.
    for (int deg = 0; deg <= 40; ++deg) EXPECT_TRUE(AttackArea::InSector(c, 5, 60, 10, AtBearing(float(deg), 3))) << deg;
    for (int deg = 340; deg <= 359; ++deg) EXPECT_FALSE(AttackArea::InSector(c, 5, 60, 10, AtBearing(float(deg), 3))) << deg;
    EXPECT_FALSE(AttackArea::InSector(c, 5, 60, 10, AtBearing(41, 3)));
    EXPECT_FALSE(AttackArea::InSector(c, 5, 60, 10, AtBearing(20, 5)));  // the radius is exclusive
    EXPECT_TRUE(AttackArea::InSector(c, 5, 60, 10, c));                   // the centre has bearing 0
}

TEST(AttackAreaTest, BearingsAreMeasuredFromPlusZTowardsPlusX) {
    const Vector3 o(0, 0, 0);
    EXPECT_FLOAT_EQ(AttackArea::Bearing(o, {1, 0, 1}), 45);
    EXPECT_FLOAT_EQ(AttackArea::Bearing(o, {1, 0, -1}), 135);
    EXPECT_FLOAT_EQ(AttackArea::Bearing(o, {-1, 0, -1}), 225);
    // A plain arctangent gives -90 here; the expected 270 pins the result to the 0 to 360 range.
    EXPECT_FLOAT_EQ(AttackArea::Bearing(o, {-1, 0, 0}), 270);
    EXPECT_FLOAT_EQ(AttackArea::Bearing(o, {0, 0, 1}), 0);
}

TEST(AttackAreaTest, RectangleReachesBackAlongMinusX) {
    const Vector3 c(0, 0, 0);
    // With length 6 and width 4, x runs from -6 to 0, both ends included, while z includes -2 but
    // excludes 2. The points at y = 3 show that height is ignored.
    struct Case {
        Vector3 p;
        bool hit;
    } cases[] = {
        {{-6, 3, 1.9f}, true}, {{0, 3, -2}, true}, {{0.1f, 3, 0}, false}, {{-3, 3, 2}, false},
        {{-6.1f, 0, 0}, false}, {{-3, 0, -2.1f}, false}, {{0, 0, 0}, true},
    };
    for (const auto& k : cases) EXPECT_EQ(AttackArea::InRectangle(c, 6, 4, k.p), k.hit) << k.p.x << "," << k.p.z;
}

TEST(AttackAreaTest, CircleIsThreeDimensionalAndExclusive) {
    EXPECT_TRUE(AttackArea::InCircle({0, 0, 0}, 2, {1.9f, 0, 0}));
    EXPECT_FALSE(AttackArea::InCircle({0, 0, 0}, 2, {2, 0, 0}));
    // The flat distance, 1.5, is inside the radius, but the full one is about 2.12.
    EXPECT_FALSE(AttackArea::InCircle({0, 0, 0}, 2, {1.5f, 1.5f, 0}));  // height counts
}

}  // namespace
