// Geometry of the player's 5 × 5 placement grid behind the front line, and of the recycle area beside it.
#pragma once

#include "platform/Math.h"

#include <optional>

/// Rows advance along +X, columns along −Z, 4 world units apart; index = row × 5 + column.
/// The grid's start point S is (X of the cell-background node, 10, 8).
class KnightGrid {
public:
    static constexpr int kSize = 5;
    static constexpr int kCellCount = kSize * kSize;
    static constexpr float kCellSpacing = 4.0f;
    /// Height of the probe points from which the ground rays start.
    static constexpr float kProbeY = 10.0f;
    /// Half extents of the recycle area (its background is 3.75 × 18.75).
    static constexpr float kRecycleHalfX = 1.875f;
    static constexpr float kRecycleHalfZ = 9.375f;

    KnightGrid() = default;
    explicit KnightGrid(float startX) { SetStart(startX); }

    /// S = (startX, 10, 5 × 4 × 0.5 − 2).
    void SetStart(float startX) { mStart = engine::Vector3(startX, kProbeY, kSize * kCellSpacing * 0.5f - 2.0f); }
    const engine::Vector3& start() const { return mStart; }

    /// The point above cell `index` from which the ground is probed.
    engine::Vector3 ProbePoint(int index) const;
    /// The ground point under the cell's probe, or the zero vector when there is no ground there.
    engine::Vector3 GridIndexToPosition(int index) const;
    /// Nearest row and column of a world point (halves to even); not clamped: callers check 0..24.
    int PositionToGridIndex(const engine::Vector3& p) const;
    /// The point lies over the grid (S.x − 2 ≤ x ≤ S.x + 18 and S.z − 18 ≤ z ≤ S.z + 2).
    bool PosInGrid(const engine::Vector3& p) const;
    /// The point above which the recycle area is placed: (S.x + 20, 10, S.z − 8).
    engine::Vector3 RecycleProbePoint() const;
    /// The point lies on a recycle area placed at `area` (false without one).
    static bool PosInRecycleGrid(const std::optional<engine::Vector3>& area, const engine::Vector3& p);

    /// The ground point straight under a point (ray against every layer, no distance limit).
    static std::optional<engine::Vector3> GroundUnder(const engine::Vector3& p);

private:
    engine::Vector3 mStart{0, kProbeY, kSize * kCellSpacing * 0.5f - 2.0f};
};
