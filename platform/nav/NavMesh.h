// The navigation service: bakes the walkable ground into a Recast/Detour mesh and steps the crowd.
//
// Ownership: the service owns the Detour mesh, its query object and the crowd; agents and
// obstacles are components that register while enabled and hold only their crowd slot index.
// What is baked: every enabled collider on the "Ground" layer or under a NavMeshSurface is
// walkable where it is flat enough; colliders on the "Wall" layer and carving NavMeshObstacles cut
// holes (kept an agent radius away); with carving obstacles the mesh is baked in tiles, and an obstacle
// that appears, moves or goes away rebakes only the tiles around it. When a scene has loaded, its mesh comes from the file the build
// baked beside it (when that file was baked from the scene as it loaded), otherwise from a bake
// there and then. The mesh is also baked on Build() and at the next crowd step after a carving
// obstacle appeared, moved or went away. The crowd holds as many slots as it needs, up to maxAgents.
// Avoidance is the dearest part of a crowd step, so an agent that has it on samples it only while it
// moves with a neighbour on a course to touch it, every third step, keeping its velocity in between;
// and a halted agent looks for neighbours only as far as one could touch it.
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

/// Bake and crowd settings; distances in metres, angles in degrees.
struct NavMeshBuildSettings {
    float cellSize = 0.2f;        ///< horizontal voxel size
    float cellHeight = 0.1f;      ///< vertical voxel size
    float agentHeight = 2.0f;     ///< clearance an agent needs above the ground
    float agentRadius = 0.4f;     ///< distance kept from walls and edges
    float agentMaxClimb = 0.4f;   ///< highest step an agent walks up
    float agentMaxSlope = 45.0f;  ///< steepest walkable slope
    int maxAgents = 4096;         ///< most agents and non-carving obstacles the crowd holds together
    float maxAgentRadius = 1.5f;  ///< largest radius the crowd's neighbour search is tuned for
    static NavMeshBuildSettings Defaults() { return {}; }
};

/// Where the current mesh came from.
enum class NavMeshSource {
    None,    ///< no mesh
    Baked,   ///< baked from the scene at run time
    Loaded,  ///< read from the scene's baked file
};

/// Result of a nearest-point query on the mesh.
struct NavMeshHit {
    Vector3 position{0, 0, 0};
    float distance = 0;
    bool hit = false;
};

class NavMesh {
public:
    /// Bakes the mesh from the current scene and places every enabled agent on it. False (logged)
    /// when nothing walkable was found or the bake failed; the previous mesh is dropped either way.
    static bool Build();
    static bool Build(const NavMeshBuildSettings& settings);
    /// What a scene load does: the mesh of the scene's baked file when it was baked from the scene
    /// as it stands, else a bake. A damaged file is logged as an error and baked over in memory.
    static bool BuildForScene(const std::string& sceneName);
    /// Bake settings of the current scene: its first enabled NavMeshSurface's, else the defaults.
    static NavMeshBuildSettings SceneSettings();
    static NavMeshSource Source();
    /// Whether scene loads read baked files (on by default; off bakes every scene at load).
    static void SetBakedFilesUsed(bool used);
    /// Drops the mesh and the crowd; agents stay registered and are placed again by the next build.
    static void Clear();
    static bool IsBuilt();
    /// Settings of the next bake when the scene has no NavMeshSurface.
    static NavMeshBuildSettings& DefaultSettings();

    /// Nearest point of the mesh within maxDistance (horizontally and vertically) of a point.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance);

    /// One crowd step of dt seconds (the engine calls it each frame with the game delta).
    static void Update(float dt);
    /// Hooks the crowd step into the frame and the bake into scene loading. Idempotent.
    static void Install();

    /// Agents and obstacles currently in the crowd.
    static int ActiveAgentCount();
    /// Slots of the crowd now (it doubles when full); 0 without a mesh.
    static int CrowdCapacity();
    /// Registered obstacles, carving or not.
    static const std::vector<NavMeshObstacle*>& Obstacles();

    // Detour objects, for engine code and tests; nullptr when no mesh is built.
    static dtNavMesh* detourMesh();
    static dtNavMeshQuery* detourQuery();
    static dtCrowd* detourCrowd();

    // Component plumbing.
    static void Register(NavMeshAgent* a);
    static void Unregister(NavMeshAgent* a);
    static void Register(NavMeshObstacle* o);
    static void Unregister(NavMeshObstacle* o);
    /// Rebake the whole mesh at the next crowd step.
    static void MarkDirty();
    /// A carving obstacle changed within `radius` of `center`: at the next crowd step a tiled mesh
    /// rebakes the tiles there, a mesh of one tile is baked again in tiles.
    static void MarkDirtyAround(const Vector3& center, float radius);
    /// Carries out what MarkDirty and MarkDirtyAround asked for, now.
    static void Refresh();
    /// The mesh is baked in tiles (carving obstacles stood in the scene when it was baked).
    static bool IsTiled();
    /// Tiles rebaked one by one since start-up.
    static int TilesRebaked();
};

}  // namespace engine
