// A flat rectangle in its object's local XZ plane, facing +Y; rays hit it from either side.
#pragma once

#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace engine {

class PlaneCollider : public Collider {
    ENGINE_COMPONENT(PlaneCollider)
public:
    /// Centre in local space.
    Vector3 center{0, 0, 0};
    /// Extent along local X and Z (10 × 10 matches the plane primitive).
    Vector2 size{10, 10};

    static void Fields(FieldList<PlaneCollider>& f) {
        f.Add("center", &PlaneCollider::center, "centre in local space");
        f.Add("size", &PlaneCollider::size, "extent along local X and Z");
    }

    void LocalTriangles(std::vector<Vector3>& out) const override;

protected:
    bool RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const override;
};

}  // namespace engine
