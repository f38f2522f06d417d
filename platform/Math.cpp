// Rotation helpers.
#include "platform/Math.h"

#include <cmath>

namespace engine::Quat {

// Builds rotations from an axis and angle, Euler degrees or a direction, and turns them back into
// angles. Euler and ToEuler must share the order Y * X * Z, or the round trip breaks.
Quaternion AngleAxis(float angleDeg, const Vector3& axis) {
    return glm::angleAxis(glm::radians(angleDeg), glm::normalize(axis));
}

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::up) * AngleAxis(xDeg, Vec3::right) * AngleAxis(zDeg, Vec3::forward);
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-9 plus 360 rounds to exactly 360 in float; this brings it back
    // to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 ToEuler(const Quaternion& q) {
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; R(1,2) = -sin(x)
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.9999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, Y and Z turn about the same axis and cannot be told
        // apart, so Y takes the whole turn and Z becomes 0.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // Needed when up is parallel to f and the cross product vanishes; the next line covers f lying
    // along Z as well.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3::forward, f);
    if (glm::length(r) < 1e-6f) r = Vec3::right;
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local X, Y, Z in world space
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine::Quat
