// The three shapes of area attacks (circle, sector, rectangle) as hit tests in the ground plane.
#pragma once

#include "platform/Math.h"

class AttackArea {
public:
    /// 3D distance to the centre below the radius.
    static bool InCircle(const engine::Vector3& centre, float radius, const engine::Vector3& p);
    /// Within `radius` of the centre and its bearing (0 towards +Z, 90 towards +X, in [0, 360)) within
    /// heading ± opening / 2. The interval is not wrapped round 0/360: a sector across north only
    /// reaches the side its heading lies on.
    static bool InSector(const engine::Vector3& centre, float radius, float openingDeg, float headingDeg, const engine::Vector3& p);
    /// The axis-aligned rectangle reaching `length` back along −X from the centre and `width`
    /// across Z: c.x − length ≤ x ≤ c.x and c.z − width/2 ≤ z < c.z + width/2.
    static bool InRectangle(const engine::Vector3& centre, float length, float width, const engine::Vector3& p);

    /// Heading from a to b in degrees in [0, 360): 0 towards +Z, 90 towards +X.
    static float Bearing(const engine::Vector3& a, const engine::Vector3& b);
};
