// Ray against a bounded local plane.
#include "platform/physics/PlaneCollider.h"

#include <cmath>

namespace engine {

// Solves for the ray's crossing with the plane y = center.y, then checks that the point lies
// within half the size on X and Z; size.y is the Z extent. From height 3 with d.y -1 and the plane
// at 0, t is 3.
bool PlaneCollider::RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const {
    if (std::fabs(d.y) < 1e-12f) return false;
    const float tt = (center.y - o.y) / d.y;
    if (tt < 0 || tt > maxT) return false;
    const Vector3 p = o + d * tt;
    if (std::fabs(p.x - center.x) > std::fabs(size.x) * 0.5f || std::fabs(p.z - center.z) > std::fabs(size.y) * 0.5f) return false;
    t = tt;
    n = Vec3::up;
    return true;
}

void PlaneCollider::LocalTriangles(std::vector<Vector3>& out) const {
    const float hx = std::fabs(size.x) * 0.5f, hz = std::fabs(size.y) * 0.5f;
    const Vector3 a = center + Vector3(-hx, 0, -hz), b = center + Vector3(-hx, 0, hz), c = center + Vector3(hx, 0, hz),
                  e = center + Vector3(hx, 0, -hz);
    // Both triangles wind so that cross(b - a, c - a) points to +Y, the normal RaycastLocal
    // reports.
    out.insert(out.end(), {a, b, c, a, c, e});
}

}  // namespace engine
