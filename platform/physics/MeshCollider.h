// A triangle surface in local space: given by code, or a built-in primitive named in a file.
#pragma once

#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

#include <string>
#include <vector>

namespace engine {

class Mesh;

class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    /// Built-in primitive the surface is taken from when no triangles were set by code: "box",
    /// "cylinder", "sphere", "cone", "quad" or "plane" (the render primitives' shapes and sizes).
    std::string primitive;

    static void Fields(FieldList<MeshCollider>& f) {
        f.Add("primitive", &MeshCollider::primitive, "built-in shape: box, cylinder, sphere, cone, quad or plane");
    }

    /// Sets the surface: vertices and three indices per triangle (bad indices drop their triangle).
    void SetTriangles(std::vector<Vector3> vertices, const std::vector<int>& indices);
    /// Copies a mesh's surface.
    void SetMesh(const Mesh& mesh);
    size_t triangleCount() const;

    void LocalTriangles(std::vector<Vector3>& out) const override;

protected:
    /// Both faces of every triangle are hit.
    bool RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const override;

private:
    void EnsureSurface() const;
    // Three vertices per triangle, with the box around them for a quick miss.
    mutable std::vector<Vector3> mTris;
    mutable Vector3 mMin{0}, mMax{0};
    mutable bool mBuilt = false;
};

}  // namespace engine
