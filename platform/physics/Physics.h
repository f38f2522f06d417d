// Ray casts against the scene's colliders, filtered by the objects' layers.
#pragma once

#include "platform/Layers.h"
#include "platform/physics/Collider.h"

#include <limits>
#include <vector>

namespace engine {

class Physics {
public:
    /// Every layer except "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// Nearest collider hit by the ray from `origin` along `direction` (any length but zero) within
    /// `maxDistance`, among enabled colliders of active objects whose layer is in `layerMask`.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    /// The same for a ray (a camera's ScreenPointToRay, for one).
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    /// Straight down from `origin` (the ground under a point).
    static bool RaycastDown(const Vector3& origin, RaycastHit& hit, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    /// Every hit along the ray, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);

    /// Colliders that rays can hit now (enabled, on active objects).
    static const std::vector<Collider*>& Colliders() { return List(); }

    // Collider plumbing.
    static void Register(Collider* c);
    static void Unregister(Collider* c);

private:
    static std::vector<Collider*>& List();
};

}  // namespace engine
