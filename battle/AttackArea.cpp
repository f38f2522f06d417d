#include "battle/AttackArea.h"

#include <cmath>

using engine::Vector3;

float AttackArea::Bearing(const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (dx == 0 && dz == 0) return 0;
    float deg = std::atan2(dx, dz) * 57.29578f;
    if (deg < 0) deg += 360.0f;
    if (deg >= 360.0f) deg = 0;
    return deg;
}

bool AttackArea::InCircle(const Vector3& centre, float radius, const Vector3& p) { return glm::distance(centre, p) < radius; }

bool AttackArea::InSector(const Vector3& centre, float radius, float openingDeg, float headingDeg, const Vector3& p) {
    if (!(glm::distance(centre, p) < radius)) return false;
    const float half = openingDeg * 0.5f;
    const float b = Bearing(centre, p);
    return b >= headingDeg - half && b <= headingDeg + half;
}

bool AttackArea::InRectangle(const Vector3& centre, float length, float width, const Vector3& p) {
    return p.x >= centre.x - length && p.x <= centre.x && p.z >= centre.z - width * 0.5f && p.z < centre.z + width * 0.5f;
}
