// Linear scan over the live colliders: scenes hold a handful (ground, walls, death areas).
#include "platform/physics/Physics.h"

#include "platform/GameObject.h"

#include <algorithm>

namespace engine {

// Never destroyed: colliders deleted at exit still unregister from it.
std::vector<Collider*>& Physics::List() {
    // Created on first use, so colliders may register during static initialisation whatever the
    // order of the source files.
    static auto* list = new std::vector<Collider*>;
    return *list;
}

void Physics::Register(Collider* c) {
    auto& l = List();
    // A collider listed twice would give two hits in RaycastAll, so a repeated registration is
    // ignored.
    if (std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}

void Physics::Unregister(Collider* c) { std::erase(List(), c); }

namespace {
bool Usable(const Collider* c, int layerMask) {
    const GameObject* go = c->gameObject();
    // The layer number picks one bit of the mask: layer 2 tests bit value 4, which
    // DefaultRaycastLayers leaves clear. Objects already marked for destruction stop being hit at
    // once, even while still listed.
    return go && c->isActiveAndEnabled() && !go->IsDestroyRequested() && (layerMask & (1 << go->layer())) != 0;
}
bool Normalise(Ray& ray) {
    const float len = glm::length(ray.direction);
    // Written as a negated comparison so that a NaN length is refused along with a zero one. A
    // direction of (0, -5, 0) becomes (0, -1, 0), which makes hit distances world units.
    if (!(len > 1e-12f)) return false;
    ray.direction /= len;
    return true;
}
}  // namespace

bool Physics::Raycast(const Ray& rayIn, RaycastHit& hit, float maxDistance, int layerMask) {
    Ray ray = rayIn;
    if (!Normalise(ray) || !(maxDistance >= 0)) return false;
    bool found = false;
    float best = maxDistance;
    for (const Collider* c : List()) {
        if (!Usable(c, layerMask)) continue;
        RaycastHit h;
        // The best distance doubles as the search limit. A first hit exactly at maxDistance still
        // counts through !found; after that a tie keeps the earlier collider. The caller's hit is
        // written only when something is found.
        if (c->Raycast(ray, best, h) && (!found || h.distance < best)) {
            hit = h;
            best = h.distance;
            found = true;
        }
    }
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
}

bool Physics::RaycastDown(const Vector3& origin, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray{origin, Vec3::down}, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& rayIn, float maxDistance, int layerMask) {
    std::vector<RaycastHit> out;
    Ray ray = rayIn;
    if (!Normalise(ray) || !(maxDistance >= 0)) return out;
    for (const Collider* c : List()) {
        RaycastHit h;
        // Each collider gets the full maxDistance here, since a nearer hit must not hide the ones
        // behind it.
        if (Usable(c, layerMask) && c->Raycast(ray, maxDistance, h)) out.push_back(h);
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

}  // namespace engine
