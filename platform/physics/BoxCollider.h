// An axis-aligned box in its object's local space (so it turns and scales with the object).
#pragma once

#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    /// Centre of the box in local space.
    Vector3 center{0, 0, 0};
    /// Full edge lengths in local space (1 × 1 × 1 matches the box primitive).
    Vector3 size{1, 1, 1};

    static void Fields(FieldList<BoxCollider>& f) {
        f.Add("center", &BoxCollider::center, "centre of the box in local space");
        f.Add("size", &BoxCollider::size, "edge lengths in local space");
    }

    void LocalTriangles(std::vector<Vector3>& out) const override;
    /// The twelve triangles of a box (outward faces), three vertices each.
    static void BoxTriangles(const Vector3& center, const Vector3& size, std::vector<Vector3>& out);

protected:
    /// A ray starting inside the box does not hit it.
    bool RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const override;
};

}  // namespace engine
