// Base of the ray-cast shapes: a collider follows its object's world transform and layer.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Ray.h"

#include <vector>

namespace engine {

class Collider;

/// Where a ray met a collider. `distance` is along the (unit) ray direction; `normal` faces the ray.
struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform() const;
};

/// A shape rays can hit. Enabled colliders on active objects are registered with Physics; the
/// shape is tested in its object's local space, so position, rotation and scale all apply.
class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    /// Nearest hit of a world ray (unit direction) no farther than maxDistance.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    /// The shape's surface as world-space triangles (the navigation mesh is baked from these).
    void AppendWorldTriangles(std::vector<float>& verts, std::vector<int>& tris) const;

    /// Local-space surface triangles, three vertices each.
    virtual void LocalTriangles(std::vector<Vector3>& out) const = 0;

protected:
    /// Local-space ray test: o + t·d, t in [0, maxT]. Fills t and the outward local normal.
    virtual bool RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

/// Möller–Trumbore, both faces. Returns t along o + t·d when the ray meets the triangle in [0, maxT].
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float maxT, float& t);

}  // namespace engine
