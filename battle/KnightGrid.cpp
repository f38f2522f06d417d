/*
 * Converts between cell indices and world points and tests whether a point is over the grid or the
 * recycle area. Ground points come from rays cast downwards, so they depend on the colliders in
 * the scene.
 */
#include "battle/KnightGrid.h"

#include "platform/physics/Physics.h"

#include <cmath>

using engine::Vector3;

// Index 7 is row 1, column 2: with S.z = 8 the probe stands at (S.x + 4, 10, 0).
Vector3 KnightGrid::ProbePoint(int index) const {
    const int row = index / kSize;
    const int col = index % kSize;
    return Vector3(mStart.x + row * kCellSpacing, kProbeY, mStart.z - col * kCellSpacing);
}

Vector3 KnightGrid::GridIndexToPosition(int index) const {
    if (auto g = GroundUnder(ProbePoint(index))) return *g;
    return Vector3(0, 0, 0);
}

int KnightGrid::PositionToGridIndex(const Vector3& p) const {
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    const int row = static_cast<int>(std::nearbyint(std::fabs(p.x - mStart.x) * 0.25f));
    const int col = static_cast<int>(std::nearbyint(std::fabs(p.z - mStart.z) * 0.25f));
    return col + row * kSize;
}

bool KnightGrid::PosInGrid(const Vector3& p) const {
    // The bounds reach half a cell past the outer cell centres. At the far edge 18 × 0.25 = 4.5
    // rounds to 4, so a point accepted here gives an index in 0..24.
    return p.x >= mStart.x - 2.0f && p.x <= mStart.x + 18.0f && p.z >= mStart.z + 2.0f - 20.0f && p.z <= mStart.z + 2.0f;
}

Vector3 KnightGrid::RecycleProbePoint() const {
    return Vector3(mStart.x + 20.0f, kProbeY, mStart.z - 4.0f * 4.0f * 0.5f);
}

bool KnightGrid::PosInRecycleGrid(const std::optional<Vector3>& area, const Vector3& p) {
    if (!area) return false;
    return std::fabs(p.x - area->x) <= kRecycleHalfX && std::fabs(p.z - area->z) <= kRecycleHalfZ;
}

std::optional<Vector3> KnightGrid::GroundUnder(const Vector3& p) {
    engine::RaycastHit hit;
    if (engine::Physics::RaycastDown(p, hit, engine::Physics::Infinity, engine::Layers::Everything)) return hit.point;
    return std::nullopt;
}
