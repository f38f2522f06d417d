// Vector and rotation types of the engine (glm), with the conventions of the game's world space.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
};

// World space: Y is up, a figure's forward is its local +Z and its right is local +X. A positive
// rotation about Y turns +Z towards +X (headings are measured from +Z towards +X, in degrees).
namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace Vec3

namespace Quat {
/// No rotation.
inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
/// Rotation from Euler angles in degrees, applied about Z, then X, then Y.
Quaternion Euler(float xDeg, float yDeg, float zDeg);
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
/// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of Euler.
Vector3 ToEuler(const Quaternion& q);
/// Rotation of angleDeg degrees about an axis.
Quaternion AngleAxis(float angleDeg, const Vector3& axis);
/// Rotation whose forward (+Z) points along forward, with its up as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
}  // namespace Quat

}  // namespace engine
