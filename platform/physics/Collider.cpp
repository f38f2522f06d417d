// Ray tests in local space and the registration of colliders with Physics.
#include "platform/physics/Collider.h"

#include "platform/GameObject.h"
#include "platform/physics/Physics.h"

#include <cmath>

namespace engine {

// Keeps colliders registered with Physics while enabled and carries shape tests between world and
// local space. Raycast moves the ray into local space, lets the shape's RaycastLocal find t and a
// normal, then builds the world hit, leaving the caller's hit untouched on a miss.
// AppendWorldTriangles takes the opposite path, moving the shape's local triangles out to world
// space.
Transform* RaycastHit::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

Collider::~Collider() { Physics::Unregister(this); }

void Collider::OnEnable() { Physics::Register(this); }
void Collider::OnDisable() { Physics::Unregister(this); }
void Collider::OnDestroy() { Physics::Unregister(this); }

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Matrix4 toWorld = transform().localToWorldMatrix();
    const Matrix4 toLocal = glm::inverse(toWorld);
    // The map is affine, so t along the local ray equals t along the world ray.
    const Vector3 o = Vector3(toLocal * Vector4(ray.origin, 1));
    // Not normalised on purpose: at scale 2 a unit direction becomes 0.5 long, which keeps t and
    // maxDistance in the world ray's units.
    const Vector3 d = Vector3(toLocal * Vector4(ray.direction, 0));
    float t = 0;
    Vector3 n;
    if (!RaycastLocal(o, d, maxDistance, t, n)) return false;
    // Normals map with the inverse transpose; a two-sided surface turns its normal to the ray.
    Vector3 wn = glm::transpose(glm::mat3(toLocal)) * n;
    const float len = glm::length(wn);
    wn = len > 0 ? wn / len : Vec3::up;
    if (glm::dot(wn, ray.direction) > 0) wn = -wn;
    hit.distance = t;
    hit.point = ray.origin + ray.direction * t;
    hit.normal = wn;
    hit.collider = const_cast<Collider*>(this);
    hit.gameObject = gameObject();
    return true;
}

void Collider::AppendWorldTriangles(std::vector<float>& verts, std::vector<int>& tris) const {
    std::vector<Vector3> local;
    LocalTriangles(local);
    const Matrix4 m = transform().localToWorldMatrix();
    for (const Vector3& v : local) {
        const Vector3 w = Vector3(m * Vector4(v, 1));
        // Taken before the push, so it names the vertex about to be added: 9 floats already
        // present give index 3.
        tris.push_back(static_cast<int>(verts.size() / 3));
        verts.push_back(w.x);
        verts.push_back(w.y);
        verts.push_back(w.z);
    }
}

bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float maxT, float& t) {
    const Vector3 e1 = b - a, e2 = c - a;
    const Vector3 p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    // Near zero means a parallel ray or a degenerate triangle; the sign is ignored, so both faces
    // can be hit.
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const Vector3 s = o - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) * inv;
    // The sum limit cuts the parallelogram down to the triangle: u = 0.7 with v = 0.5 is outside.
    if (v < 0 || u + v > 1) return false;
    const float tt = glm::dot(e2, q) * inv;
    if (tt < 0 || tt > maxT) return false;
    t = tt;
    return true;
}

}  // namespace engine
