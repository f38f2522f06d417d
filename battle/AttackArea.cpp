/*
 * Tests whether a point lies in an attack's shape, using distance for the circle, distance plus
 * bearing for the sector, and a polygon test for the rectangle.
 */
#include "battle/AttackArea.h"

#include "foundation/Utils.h"

using engine::Vector2;
using engine::Vector3;
using tolvane::Utils;

float AttackArea::Bearing(const Vector3& a, const Vector3& b) {
    const float deg = Utils::Get360Angle(a, b);
    // A full turn is folded to 0, which keeps the result below 360.
    return deg >= 360.0f ? 0.0f : deg;
}

bool AttackArea::InCircle(const Vector3& centre, float radius, const Vector3& p) { return glm::distance(centre, p) < radius; }

bool AttackArea::InSector(const Vector3& centre, float radius, float openingDeg, float headingDeg, const Vector3& p) {
    if (!(glm::distance(centre, p) < radius)) return false;
    const float half = openingDeg * 0.5f;
    const float b = Bearing(centre, p);
    // Both edges count: heading 90 with opening 60 accepts bearings from 60 to 120.
    return b >= headingDeg - half && b <= headingDeg + half;
}

bool AttackArea::InRectangle(const Vector3& centre, float length, float width, const Vector3& p) {
    // The offset moves the rectangle's middle back by half its length: centre x 10 and length 4
    // put the middle at 8 and the span at 6 to 10.
    const std::vector<Vector3> corners = Utils::GetRectangleVertexs(centre, Vector2(-length * 0.5f, 0), Vector2(length, width));
    return Utils::IsPointInPolygon(p, corners);
}
