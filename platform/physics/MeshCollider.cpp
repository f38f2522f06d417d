// Ray against a triangle list, with a bounding-box reject first.
#include "platform/physics/MeshCollider.h"

#include "platform/Log.h"
#include "platform/render/Mesh.h"

#include <limits>

namespace engine {

// Keeps a local-space triangle list, three vertices per triangle, and tests rays against it.
// Triangles come from SetTriangles or SetMesh; when that list is empty, EnsureSurface takes them
// from the named primitive at first use. EnsureSurface also computes the bounds, so the other
// methods call it before reading the list. SetTriangles clears mBuilt to force that work again
// after the list changes.
void MeshCollider::SetTriangles(std::vector<Vector3> vertices, const std::vector<int>& indices) {
    mTris.clear();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool ok = true;
        // The sign test comes before the cast, as a negative index would turn into a huge unsigned
        // one. With 4 vertices, indices 0,1,2, 0,2,9 keep the first triangle and drop the second.
        for (size_t k = 0; k < 3; ++k) ok = ok && indices[i + k] >= 0 && static_cast<size_t>(indices[i + k]) < vertices.size();
        if (!ok) continue;
        for (size_t k = 0; k < 3; ++k) mTris.push_back(vertices[static_cast<size_t>(indices[i + k])]);
    }
    mBuilt = false;
    EnsureSurface();
}

void MeshCollider::SetMesh(const Mesh& mesh) {
    std::vector<int> idx(mesh.triangles().begin(), mesh.triangles().end());
    SetTriangles(mesh.vertices(), idx);
}

size_t MeshCollider::triangleCount() const {
    EnsureSurface();
    return mTris.size() / 3;
}

void MeshCollider::EnsureSurface() const {
    if (mBuilt) return;
    // Set before the work, so an unknown primitive name is logged once and not on every ray.
    mBuilt = true;
    if (mTris.empty() && !primitive.empty()) {
        if (auto mesh = Mesh::Primitive(primitive)) {
            const auto& v = mesh->vertices();
            for (uint32_t i : mesh->triangles()) mTris.push_back(v[i]);
        } else {
            Log::Error("MeshCollider: unknown primitive \"{}\" on {}", primitive, gameObject() ? gameObject()->name() : std::string());
        }
    }
    // An inverted box, so the first point sets both corners. It stays inverted for an empty list,
    // which RaycastLocal turns away before reading it.
    mMin = Vector3(std::numeric_limits<float>::max());
    mMax = Vector3(-std::numeric_limits<float>::max());
    for (const Vector3& p : mTris) {
        mMin = glm::min(mMin, p);
        mMax = glm::max(mMax, p);
    }
}

bool MeshCollider::RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& n) const {
    EnsureSurface();
    if (mTris.empty()) return false;
    // Slab reject against the bounds (with a little slack for flat meshes).
    float t0 = 0, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        const float lo = mMin[i] - 1e-4f, hi = mMax[i] + 1e-4f;
        // A ray parallel to this pair of faces never crosses them, so it must already start
        // between them; this also avoids dividing by zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo || o[i] > hi) return false;
            continue;
        }
        float a = (lo - o[i]) / d[i], b = (hi - o[i]) / d[i];
        // A ray going the negative way meets the high face first: lo -1, hi 1, o 5, d -1 give 6
        // and 4, swapped to enter at 4 and leave at 6.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    bool found = false;
    float best = maxT;
    for (size_t i = 0; i + 2 < mTris.size(); i += 3) {
        float tt;
        // Passing the best distance so far as the limit makes each later hit at least as near.
        if (RayTriangle(o, d, mTris[i], mTris[i + 1], mTris[i + 2], best, tt)) {
            best = tt;
            // Left at the cross product's length; its direction follows the triangle's winding.
            n = glm::cross(mTris[i + 1] - mTris[i], mTris[i + 2] - mTris[i]);
            found = true;
        }
    }
    if (found) t = best;
    return found;
}

void MeshCollider::LocalTriangles(std::vector<Vector3>& out) const {
    EnsureSurface();
    out.insert(out.end(), mTris.begin(), mTris.end());
}

}  // namespace engine
