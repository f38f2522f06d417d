// Marks an object tree as walkable ground for the navigation bake and carries the bake settings.
#pragma once

#include "platform/ComponentRegistry.h"
#include "platform/nav/NavMesh.h"

namespace engine {

/// Every collider on this object and below it is baked as walkable ground, whatever its layer.
/// The first enabled surface of the scene also sets the bake settings.
class NavMeshSurface : public Component {
    ENGINE_COMPONENT(NavMeshSurface)
public:
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.2f;

    static void Fields(FieldList<NavMeshSurface>& f) {
        f.Add("agentRadius", &NavMeshSurface::agentRadius, "metres kept from walls and edges");
        f.Add("agentHeight", &NavMeshSurface::agentHeight, "clearance an agent needs, metres");
        f.Add("agentMaxClimb", &NavMeshSurface::agentMaxClimb, "highest step walked up, metres");
        f.Add("agentMaxSlope", &NavMeshSurface::agentMaxSlope, "steepest walkable slope, degrees");
        f.Add("cellSize", &NavMeshSurface::cellSize, "horizontal voxel size of the bake, metres");
    }

    NavMeshBuildSettings Settings() const {
        NavMeshBuildSettings s = NavMesh::DefaultSettings();
        s.agentRadius = agentRadius;
        s.agentHeight = agentHeight;
        s.agentMaxClimb = agentMaxClimb;
        s.agentMaxSlope = agentMaxSlope;
        s.cellSize = cellSize;
        return s;
    }
};

}  // namespace engine
