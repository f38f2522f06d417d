// A standing obstacle: other agents steer around it, or, when carving, the mesh gets a hole.
#pragma once

#include "platform/ComponentRegistry.h"

namespace engine {

class NavMeshObstacle : public Component {
    ENGINE_COMPONENT(NavMeshObstacle)
public:
    NavMeshObstacle() = default;
    ~NavMeshObstacle() override;

    /// Box of the obstacle in local space.
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    /// Cut the box out of the mesh (rebaked next crowd step) instead of standing in the crowd.
    bool carve = false;

    static void Fields(FieldList<NavMeshObstacle>& f) {
        f.Add("center", &NavMeshObstacle::center, "centre of the box in local space");
        f.Add("size", &NavMeshObstacle::size, "edge lengths of the box in local space");
        f.Add("carve", &NavMeshObstacle::carve, "cut a hole in the mesh instead of being avoided");
    }

    /// Radius of the round stand-in the crowd avoids: half the larger horizontal world extent.
    float crowdRadius() const;
    Vector3 worldCenter() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;
    friend struct NavCrowdAccess;
    int mCrowdIndex = -1;
    bool mCarving = false;      // carve as it was when registered
    Vector3 mBakedAt{0, 0, 0};  // world centre when the mesh was baked with it
    float mBakedRadius = 0;
};

}  // namespace engine
