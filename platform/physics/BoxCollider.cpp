// Slab test for rays against the local box, and its twelve surface triangles.
#include "platform/physics/BoxCollider.h"

#include <cmath>
#include <limits>

namespace engine {

// Intersects a local-space ray with the box by narrowing one interval of t, axis by axis, to the
// part inside all three slabs. The axis that last raised the near end supplies the normal. The
// triangle list uses the same absolute half extents, so a negative size describes the same box in
// both.
bool BoxCollider::RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const {
    const Vector3 h = glm::abs(size) * 0.5f;
    const Vector3 lo = center - h, hi = center + h;
    float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab can only hit if it starts between the faces; skipping the
        // axis also avoids dividing by almost zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
        float s = -1;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // The latest entry is the real one: entering x at 1 and y at 3 hits at 3 with a y normal.
        if (t0 > tNear) {
            tNear = t0;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    if (axis < 0 || tNear < 0 || tNear > maxT) return false;  // inside, behind or too far
    t = tNear;
    n = Vector3(0);
    n[axis] = sign;
    return true;
}

void BoxCollider::LocalTriangles(std::vector<Vector3>& out) const { BoxTriangles(center, size, out); }

void BoxCollider::BoxTriangles(const Vector3& center, const Vector3& size, std::vector<Vector3>& out) {
    const Vector3 h = glm::abs(size) * 0.5f;
    // Bits 0, 1 and 2 choose the high x, y and z side, so corner 5 is (+x, -y, +z).
    auto corner = [&](int i) { return center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z); };
    // Each face as two triangles, outward normal by (b - a) × (c - a).
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
        out.push_back(corner(f[0]));
        out.push_back(corner(f[1]));
        out.push_back(corner(f[2]));
        out.push_back(corner(f[0]));
        out.push_back(corner(f[2]));
        out.push_back(corner(f[3]));
    }
}

}  // namespace engine
