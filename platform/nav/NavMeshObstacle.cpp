// The obstacle component: joins the navigation service while enabled.
#include "platform/nav/NavMeshObstacle.h"

#include "platform/GameObject.h"
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Ties registration with NavMesh to the component's enabled state, with destruction as a last
// removal, and derives the obstacle's world centre and crowd radius.
NavMeshObstacle::~NavMeshObstacle() { NavMesh::Unregister(this); }
void NavMeshObstacle::OnEnable() { NavMesh::Register(this); }
void NavMeshObstacle::OnDisable() { NavMesh::Unregister(this); }

Vector3 NavMeshObstacle::worldCenter() const { return transform().TransformPoint(center); }

float NavMeshObstacle::crowdRadius() const {
    // Mirrored scales still give positive extents: size (2, 1, 4) at x scale -1 gives radius 2.
    const Vector3 s = glm::abs(transform().lossyScale() * size);
    return 0.5f * std::max(s.x, s.z);
}

}  // namespace engine
