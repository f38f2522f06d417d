// A quadratic Bézier curve through three points, used for arcs (flying coins, lobbed shots).
#pragma once

#include "platform/Math.h"

namespace tolvane {

class Bezier {
public:
    Bezier(const engine::Vector3& v0, const engine::Vector3& v1, const engine::Vector3& v2) : p0(v0), p1(v1), p2(v2) {}

    /// (1 - t)² p0 + 2t(1 - t) p1 + t² p2. t is not clamped; 0 gives p0 and 1 gives p2.
    engine::Vector3 GetPointAtTime(float t) const {
        const float t2 = t * t;
        return (t2 + 1.0f - 2.0f * t) * p0 + (2.0f * t - 2.0f * t2) * p1 + t2 * p2;
    }

    engine::Vector3 p0, p1, p2;
};

}  // namespace tolvane
