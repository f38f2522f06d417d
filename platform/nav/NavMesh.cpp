// The navigation service: the Detour mesh, its query object and the crowd, and the crowd step.
#include "platform/nav/NavMesh.h"

#include "platform/Engine.h"
#include "platform/FileBytes.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/nav/NavCrowdAccess.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Physics.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Owns one Detour mesh with its query object and crowd, and keeps them in step with the registered
// agents and obstacles. A build clears the old state, gathers the scene's geometry, makes the mesh
// from a baked file, one fresh tile or, with carving obstacles, a grid of tiles, and then Adopt
// creates the crowd and fills it. While time passes, Update moves obstacles, refreshes a dirty
// mesh, hands agent changes to the crowd, steps it and writes positions back. All of this shares
// the State behind S(); a negative mCrowdIndex marks an agent or obstacle that is outside the
// crowd.
struct DetourDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
using CrowdPtr = std::unique_ptr<dtCrowd, DetourDeleter>;

// The crowd starts this small and doubles when full: a skirmish does not pay for a siege's slots.
constexpr int kFirstCrowdCapacity = 64;

struct State {
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
    CrowdPtr crowd;
    int crowdCapacity = 0;
    dtQueryFilter filter;
    NavMeshBuildSettings defaults;
    NavMeshBuildSettings built;  // settings of the current mesh
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    NavMeshSource source = NavMeshSource::None;
    bool bakedFilesUsed = true;
    // A mesh baked while carving obstacles stand in the scene is tiled; their changes then rebake
    // only the tiles in these areas (x0, z0, x1, z1), unless a whole bake is due.
    bool tiled = false;
    NavTileGrid grid;
    std::vector<std::array<float, 4>> dirtyAreas;
    bool wholeBakeDue = false;
    int tilesRebaked = 0;
    uint64_t meshVersion = 0;  // counts changes of the polygons, so answers about them can be kept
    bool dirty = false;
    bool installed = false;
};

// Never destroyed: objects deleted at exit still unregister from it.
State& S() {
    static State* s = new State;
    return *s;
}

// Obstacle avoidance presets, from cheapest to best: more samples of the velocity space.
void SetAvoidancePresets(dtCrowd& crowd) {
    static constexpr unsigned char kAdaptive[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p;
        // Starting from the crowd's current values keeps the fields that are not set here. Slots 0
        // to 3 are the ones AgentParams can choose.
        std::memcpy(&p, crowd.getObstacleAvoidanceParams(i), sizeof(p));
        p.velBias = 0.5f;
        p.adaptiveDivs = kAdaptive[i][0];
        p.adaptiveRings = kAdaptive[i][1];
        p.adaptiveDepth = kAdaptive[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

// Reads s.built and s.mesh, so both must be set before the call. It leaves s.crowd alone, so on a
// null result the caller still has its old crowd.
CrowdPtr MakeCrowd(int capacity) {
    State& s = S();
    CrowdPtr crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, s.built.maxAgentRadius, s.mesh.get())) return nullptr;
    SetAvoidancePresets(*crowd);
    return crowd;
}

// Moves every agent into a crowd of twice the slots, each into the slot of the same index with its
// path, velocities and neighbours, so the crowd steps on exactly as it would have. Only requests
// already handed to the old crowd's path queue are asked for again.
bool GrowCrowd() {
    State& s = S();
    // With maxAgents at 200 the capacity goes 64, 128, 200. At the limit the result is false,
    // which also ends the loop in AddToCrowd.
    const int capacity = std::min(s.crowdCapacity * 2, std::max(1, s.built.maxAgents));
    if (!s.crowd || capacity <= s.crowdCapacity) return false;
    CrowdPtr grown = MakeCrowd(capacity);
    if (!grown) return false;
    dtCrowd& old = *s.crowd;  // getAgent is not const in this Detour
    for (int i = 0; i < s.crowdCapacity; ++i) {
        const dtCrowdAgent* o = old.getAgent(i);
        const int idx = grown->addAgent(o->npos, &o->params);
        // Agents and obstacles keep their mCrowdIndex, and the copied neighbour lists name slots
        // by index, so another index would point at the wrong body. Giving up here drops the new
        // crowd and leaves the old one in use.
        if (idx != i) return false;
        if (!o->active) {
            grown->removeAgent(i);
            continue;
        }
        dtCrowdAgent* n = grown->getEditableAgent(i);
        n->state = o->state;
        n->partial = o->partial;
        // reset sets the start polygon and the position; setCorridor then fills in target and path
        // without touching the position, so both calls are needed.
        n->corridor.reset(o->corridor.getFirstPoly(), o->corridor.getPos());
        n->corridor.setCorridor(o->corridor.getTarget(), o->corridor.getPath(), o->corridor.getPathCount());
        std::memcpy(static_cast<void*>(&n->boundary), &o->boundary, sizeof(dtLocalBoundary));  // plain arrays
        n->topologyOptTime = o->topologyOptTime;
        std::copy(std::begin(o->neis), std::end(o->neis), std::begin(n->neis));
        n->nneis = o->nneis;
        n->desiredSpeed = o->desiredSpeed;
        dtVcopy(n->disp, o->disp);
        dtVcopy(n->dvel, o->dvel);
        dtVcopy(n->nvel, o->nvel);
        dtVcopy(n->vel, o->vel);
        std::copy(std::begin(o->cornerVerts), std::end(o->cornerVerts), std::begin(n->cornerVerts));
        std::copy(std::begin(o->cornerFlags), std::end(o->cornerFlags), std::begin(n->cornerFlags));
        std::copy(std::begin(o->cornerPolys), std::end(o->cornerPolys), std::begin(n->cornerPolys));
        n->ncorners = o->ncorners;
        // The path queue belongs to the old crowd, so an answer still awaited there would never
        // arrive. Going back to REQUESTING makes the new crowd ask again, and the queue reference
        // is invalidated below.
        n->targetState = o->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ? static_cast<unsigned char>(DT_CROWDAGENT_TARGET_REQUESTING) : o->targetState;
        n->targetRef = o->targetRef;
        dtVcopy(n->targetPos, o->targetPos);
        n->targetPathqRef = DT_PATHQ_INVALID;
        n->targetReplan = o->targetReplan;
        n->targetReplanTime = o->targetReplanTime;
    }
    // This frees the old crowd: a dtCrowd or dtCrowdAgent pointer taken before a growth must not
    // be used after it.
    s.crowd = std::move(grown);
    s.crowdCapacity = capacity;
    return true;
}

// Adds to the crowd, growing it when full.
int AddToCrowd(const Vector3& p, const dtCrowdAgentParams& params) {
    State& s = S();
    // Detour reads three floats starting at p.x, so Vector3 has to keep x, y and z next to each
    // other.
    int idx = s.crowd->addAgent(&p.x, &params);
    while (idx < 0 && GrowCrowd()) idx = s.crowd->addAgent(&p.x, &params);
    return idx;
}

float XZDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// How far, in its own radii, an avoiding agent that walks looks for neighbours.
constexpr float kNeighbourRangeRadii = 12.0f;

// ---- Crowd membership -----------------------------------------------------------------------------

dtCrowdAgentParams AgentParams(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    const bool avoid = a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance;
    // Without avoidance the agent looks at no neighbour: it neither steers nor gets pushed.
    p.collisionQueryRange = avoid ? p.radius * kNeighbourRangeRadii : 0.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(static_cast<int>(a.obstacleAvoidanceType) - 1, 0, 3));
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

// ---- Avoidance: asked of the crowd only where it can change a course -------------------------------

// An avoiding agent samples its velocity every kAvoidEvery steps (spread over the agents by slot) and
// keeps the velocity it chose in between; it accelerates as much per sample as it would have over the
// steps it held. Twenty samples a second still turn a unit round another well before they touch.
constexpr uint32_t kAvoidEvery = 3;

// Standing still on purpose (halted, or no target): its desired speed is zero, so every velocity
// sample would be zero too.
bool Halted(const dtCrowdAgent& ag) {
    if (ag.targetState == DT_CROWDAGENT_TARGET_NONE) return true;
    return ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY && dtVlenSqr(ag.targetPos) < 1e-8f;
}

// Some neighbour of the last step that the agent, at the velocity it wants, and the neighbour, at
// the velocity it has, would touch (with a margin of half the agent's radius) within `horizon`
// seconds; or one it already touches. Neighbours that keep their distance, such as a file marching
// beside it, need no avoidance.
bool NeighbourInReach(dtCrowd& crowd, const dtCrowdAgent& ag, float horizon) {
    for (int j = 0; j < ag.nneis; ++j) {
        const dtCrowdAgent* nei = crowd.getAgent(ag.neis[j].idx);
        if (!nei || !nei->active) continue;
        const float px = nei->npos[0] - ag.npos[0], pz = nei->npos[2] - ag.npos[2];
        const float vx = ag.dvel[0] - nei->vel[0], vz = ag.dvel[2] - nei->vel[2];
        const float r = ag.params.radius * 1.5f + nei->params.radius;
        const float c = px * px + pz * pz - r * r;
        if (c <= 0) return true;
        const float b = px * vx + pz * vz;  // closing speed times distance
        if (b <= 0) continue;
        const float a = vx * vx + vz * vz;
        const float disc = b * b - a * c;
        if (disc < 0) continue;
        if ((b - std::sqrt(disc)) <= horizon * a) return true;  // first touch at t = (b - sqrt(disc)) / a
    }
    return false;
}

dtCrowdAgentParams ObstacleParams(const NavMeshObstacle& o) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, o.crowdRadius());
    p.height = std::max(0.01f, o.size.y * std::fabs(o.transform().lossyScale().y));
    // A body that never moves and never yields: no speed, no neighbours of its own.
    p.maxAcceleration = 0;
    p.maxSpeed = 0;
    p.collisionQueryRange = 0;
    p.pathOptimizationRange = 0.1f;
    p.separationWeight = 0;
    p.updateFlags = 0;
    return p;
}


// A scene's baked mesh, when there is one for the scene as it loaded; empty otherwise (a damaged
// file is reported, a missing or stale one noted).
std::vector<unsigned char> LoadBaked(const std::string& sceneName, uint64_t fingerprint) {
    const std::string path = NavMeshBake::ScenePath(sceneName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Debug("NavMesh: no baked mesh for scene '{}'; baking it now", sceneName);
        return {};
    }
    std::string why;
    const auto file = FileBytes::Read(path, FileBytes::kContentLimit, &why);
    uint64_t baked = 0;
    std::vector<unsigned char> tile;
    if (!file || !NavMeshBake::DecodeFile(*file, baked, tile, why)) {
        Log::Error("NavMesh: {} is damaged ({}); baking the scene's mesh at load instead", path, why);
        return {};
    }
    if (baked != fingerprint) {
        Log::Info("NavMesh: {} was baked from another version of scene '{}'; baking it now", path, sceneName);
        return {};
    }
    Log::Debug("NavMesh: scene '{}' navigates on {}", sceneName, path);
    return tile;
}

// Makes the mesh from one tile's data.
bool MeshFromTile(const std::vector<unsigned char>& tile) {
    State& s = S();
    ++s.meshVersion;
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, tile.data(), tile.size());
    s.mesh.reset(dtAllocNavMesh());
    if (!s.mesh || dtStatusFailed(s.mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        s.mesh.reset();
        Log::Error("NavMesh: the Detour mesh could not be set up");
        return false;
    }
    return true;
}

// Puts one tile's data into the tiled mesh in place of what stood there.
void ReplaceTile(int x, int y, const std::vector<unsigned char>& tile) {
    ++S().meshVersion;
    dtNavMesh& mesh = *S().mesh;
    if (const dtTileRef old = mesh.getTileRefAt(x, y, 0)) mesh.removeTile(old, nullptr, nullptr);
    if (tile.empty()) return;
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (!data) return;
    std::memcpy(data, tile.data(), tile.size());
    if (dtStatusFailed(mesh.addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        Log::Error("NavMesh: tile ({}, {}) could not be added", x, y);
    }
}

// Makes an empty tiled mesh over the grid and bakes every tile into it.
bool MeshFromTiles(const NavBakeInput& input, const NavMeshBuildSettings& settings) {
    State& s = S();
    s.grid = NavMeshBake::Grid(input, settings);
    // Tile and polygon numbers share 22 bits, since Detour wants at least ten of a 32-bit
    // reference for its salt. A grid of 10 x 6 is 60 tiles, rounded up to 64, so 6 bits go to
    // tiles and 1 << 16 = 65,536 polygons remain possible in each.
    const unsigned tiles = std::bit_ceil(static_cast<unsigned>(s.grid.width * s.grid.height));
    const int tileBits = std::max(1, std::countr_zero(tiles));
    if (tileBits > 14) {
        Log::Error("NavMesh: {} x {} tiles are more than a tiled mesh holds", s.grid.width, s.grid.height);
        return false;
    }
    dtNavMeshParams params{};
    dtVcopy(params.orig, s.grid.orig);
    params.tileWidth = params.tileHeight = s.grid.tileSize;
    params.maxTiles = static_cast<int>(tiles);
    params.maxPolys = 1 << (22 - tileBits);
    s.mesh.reset(dtAllocNavMesh());
    if (!s.mesh || dtStatusFailed(s.mesh->init(&params))) {
        s.mesh.reset();
        Log::Error("NavMesh: the tiled Detour mesh could not be set up");
        return false;
    }
    for (int y = 0; y < s.grid.height; ++y)
        for (int x = 0; x < s.grid.width; ++x) ReplaceTile(x, y, NavMeshBake::BakeTile(input, settings, s.grid, x, y));
    s.tiled = true;
    return true;
}

// Rebakes the tiles the dirty areas reach (an area changes the mesh up to a tile border around it)
// and has every walking agent plan again on the new polygons.
void RebakeDirtyTiles() {
    State& s = S();
    const NavBakeInput input = NavMeshBake::Gather(s.built, s.obstacles);
    const NavTileGrid& g = s.grid;
    // One flag per tile, so a tile reached by several areas is baked once.
    std::vector<char> due(static_cast<size_t>(g.width * g.height), 0);
    for (const auto& a : s.dirtyAreas) {
        // With origin 0, tile size 16 and border 1, an area from x = 15.5 to 20 covers floor(14.5
        // / 16) = 0 to floor(21 / 16) = 1, so columns 0 and 1. An area wholly off the grid gives
        // an empty range after clamping.
        const int x0 = std::max(0, static_cast<int>(std::floor((a[0] - g.border - g.orig[0]) / g.tileSize)));
        const int z0 = std::max(0, static_cast<int>(std::floor((a[1] - g.border - g.orig[2]) / g.tileSize)));
        const int x1 = std::min(g.width - 1, static_cast<int>(std::floor((a[2] + g.border - g.orig[0]) / g.tileSize)));
        const int z1 = std::min(g.height - 1, static_cast<int>(std::floor((a[3] + g.border - g.orig[2]) / g.tileSize)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) due[static_cast<size_t>(z * g.width + x)] = 1;
    }
    for (int z = 0; z < g.height; ++z)
        for (int x = 0; x < g.width; ++x)
            if (due[static_cast<size_t>(z * g.width + x)]) {
                ReplaceTile(x, z, NavMeshBake::BakeTile(input, s.built, g, x, z));
                ++s.tilesRebaked;
            }
    // Records what the new tiles contain, so that the next Update does not see these obstacles as
    // moved again.
    for (NavMeshObstacle* o : s.obstacles) NavCrowdAccess::MarkBaked(*o);
    // Comes after the last tile is in place, because Replan searches the finished mesh for each
    // destination.
    for (NavMeshAgent* a : s.agents) NavCrowdAccess::Replan(*a);
}

// A crowd on the new mesh, with everyone put in.
bool Adopt(const NavMeshBuildSettings& settings) {
    State& s = S();
    // MakeCrowd and PlacementExtents read s.built, so it is set before the crowd is made and
    // anyone is placed.
    s.built = settings;
    const int wanted = static_cast<int>(s.agents.size() + s.obstacles.size());
    // With maxAgents at 1000, 3 bodies get 64 slots and 100 bodies get 128. With maxAgents at 50
    // the result is 50, whatever the count.
    s.crowdCapacity = std::min(std::max(1, settings.maxAgents), std::max(kFirstCrowdCapacity, static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(1, wanted))))));
    s.query.reset(dtAllocNavMeshQuery());
    s.crowd = MakeCrowd(s.crowdCapacity);
    if (!s.query || dtStatusFailed(s.query->init(s.mesh.get(), 4096)) || !s.crowd) {
        Log::Error("NavMesh: the crowd could not be set up");
        // Drops the mesh as well, so a mesh never stays behind without its crowd.
        NavMesh::Clear();
        return false;
    }
    // Everyone already enabled joins the new crowd where they stand, keeping their destinations.
    for (NavMeshObstacle* o : s.obstacles) NavCrowdAccess::PlaceObstacle(*o);
    for (NavMeshAgent* a : s.agents) NavCrowdAccess::Rejoin(*a);
    return true;
}

// The bake of the current scene; with a scene name, its baked file stands in for the bake when it
// was made from the same input.
bool Make(const NavMeshBuildSettings& settings, const std::string* sceneName) {
    NavMesh::Install();
    State& s = S();
    NavMesh::Clear();
    const NavBakeInput input = NavMeshBake::Gather(settings, s.obstacles);
    // The gathered input holds the obstacles as they stand now; noting that here lets Update
    // measure later movement against it.
    for (NavMeshObstacle* o : s.obstacles) NavCrowdAccess::MarkBaked(*o);
    if (!input.HasWalkable()) {
        Log::Debug("NavMesh: nothing walkable in the scene");
        return false;
    }
    // Carving decides the mesh's form: tiles can be replaced singly, while a single-tile mesh must
    // be built whole. A baked file is considered only without carving.
    const bool carving = std::any_of(s.obstacles.begin(), s.obstacles.end(), [](const NavMeshObstacle* o) { return o->carve && o->isActiveAndEnabled(); });
    s.source = NavMeshSource::Baked;
    if (carving) {
        if (!MeshFromTiles(input, settings)) return false;
    } else {
        std::vector<unsigned char> tile;
        // An empty result covers a missing, damaged or stale file alike, and the bake below then
        // takes over.
        if (sceneName && s.bakedFilesUsed) tile = LoadBaked(*sceneName, NavMeshBake::Fingerprint(input, settings));
        if (!tile.empty()) s.source = NavMeshSource::Loaded;
        if (tile.empty()) tile = NavMeshBake::Bake(input, settings);
        if (tile.empty()) {
            Log::Error("NavMesh: the bake produced no walkable polygons");
            s.source = NavMeshSource::None;
            return false;
        }
        if (!MeshFromTile(tile)) return false;
    }
    if (!Adopt(settings)) {
        s.source = NavMeshSource::None;
        return false;
    }
    return true;
}

}  // namespace

// ---- Crowd bookkeeping ----------------------------------------------------------------------------

bool NavCrowdAccess::Nearest(const Vector3& p, const Vector3& ext, uint64_t& ref, Vector3& out) {
    State& s = S();
    ref = 0;
    if (!s.query) return false;
    dtPolyRef poly = 0;
    float nearest[3];
    // Detour reports success with polygon 0 when the box holds no polygon, so the status alone is
    // not enough.
    if (dtStatusFailed(s.query->findNearestPoly(&p.x, &ext.x, &s.filter, &poly, nearest)) || !poly) return false;
    ref = poly;
    out = Vector3(nearest[0], nearest[1], nearest[2]);
    return true;
}

uint64_t NavCrowdAccess::MeshVersion() { return S().meshVersion; }

Vector3 NavCrowdAccess::PlacementExtents() {
    const auto& b = S().built;
    // A radius of 0.5 and a height of 1.8 give (2, 4, 2), the minimum; a radius of 1.5 and a
    // height of 3 give (3, 6, 3).
    return {std::max(2.0f, b.maxAgentRadius * 2), std::max(4.0f, b.agentHeight * 2), std::max(2.0f, b.maxAgentRadius * 2)};
}

void NavCrowdAccess::Halt(NavMeshAgent& a) {
    dtCrowd* crowd = S().crowd.get();
    const float zero[3] = {0, 0, 0};
    // A velocity request replaces the agent's target in Detour, so walking on needs a new
    // SendTarget. Clearing the velocities afterwards stops the agent at once instead of letting it
    // slow down.
    crowd->requestMoveVelocity(a.mCrowdIndex, zero);
    dtCrowdAgent* ag = crowd->getEditableAgent(a.mCrowdIndex);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

void NavCrowdAccess::SendTarget(NavMeshAgent& a) {
    // Only files the request; the path is planned during crowd updates. The agent must already be
    // in the crowd.
    S().crowd->requestMoveTarget(a.mCrowdIndex, static_cast<dtPolyRef>(a.mDestinationRef), &a.mDestination.x);
}

bool NavCrowdAccess::Place(NavMeshAgent& a, const Vector3& at) {
    State& s = S();
    if (!s.crowd) return false;
    uint64_t ref;
    Vector3 p;
    if (!Nearest(at, PlacementExtents(), ref, p)) {
        Log::Warning("NavMeshAgent on {}: no navigation mesh near ({:.2f}, {:.2f}, {:.2f})", a.gameObject()->name(), at.x, at.y, at.z);
        return false;
    }
    const dtCrowdAgentParams params = AgentParams(a);
    a.mCrowdIndex = AddToCrowd(p, params);
    if (a.mCrowdIndex < 0) {
        Log::Error("NavMeshAgent on {}: the crowd is full ({} agents)", a.gameObject()->name(), s.built.maxAgents);
        return false;
    }
    // Remembers what the crowd was given, in the same order as the want list in Prepare.
    a.mPushed[0] = params.maxSpeed;
    a.mPushed[1] = params.maxAcceleration;
    a.mPushed[2] = params.radius;
    a.mPushed[3] = params.height;
    a.mPushed[4] = static_cast<float>(a.obstacleAvoidanceType);
    // The new slot knows nothing of a stop, so clearing this makes the next Prepare halt a stopped
    // agent again.
    a.mStoppedSent = false;
    a.mArrived = false;
    const Vector3 placed = p + Vector3(0, a.baseOffset, 0);
    a.transform().setPosition(placed);
    // Without this, Prepare would take the snap onto the mesh for a teleport and place the agent
    // again.
    a.mLastWritten = placed;
    return true;
}

void NavCrowdAccess::Remove(NavMeshAgent& a) {
    if (a.mCrowdIndex >= 0 && S().crowd) S().crowd->removeAgent(a.mCrowdIndex);
    a.mCrowdIndex = -1;
}

void NavCrowdAccess::Forget(NavMeshAgent& a) {
    a.mHasPath = a.mRequest = a.mArrived = a.mStoppedSent = false;
    // Infinity stands for an unknown distance; zero would read as having arrived.
    a.mRemaining = std::numeric_limits<float>::infinity();
}

bool NavCrowdAccess::PlaceObstacle(NavMeshObstacle& o) {
    State& s = S();
    // A carving obstacle is a hole in the mesh, so it gets no body in the crowd.
    if (!s.crowd || o.carve) return false;
    uint64_t ref;
    Vector3 p;
    const Vector3 c = o.worldCenter();
    // The search box grows by the obstacle's radius, so a wide one whose centre lies off the mesh
    // can still find ground beside it. Returning here leaves mBakedAt unchanged, so an obstacle
    // that moved still counts as moved and is tried again at the next Update.
    if (!Nearest(c, PlacementExtents() + Vector3(o.crowdRadius(), 0, o.crowdRadius()), ref, p)) return false;
    const dtCrowdAgentParams params = ObstacleParams(o);
    o.mCrowdIndex = AddToCrowd(p, params);
    o.mBakedAt = c;
    o.mBakedRadius = params.radius;
    return o.mCrowdIndex >= 0;
}

void NavCrowdAccess::RemoveObstacle(NavMeshObstacle& o) {
    if (o.mCrowdIndex >= 0 && S().crowd) S().crowd->removeAgent(o.mCrowdIndex);
    o.mCrowdIndex = -1;
}

void NavCrowdAccess::Rejoin(NavMeshAgent& a) {
    if (Place(a, a.transform().position()) && a.mHasPath) a.mRequest = true;
}

void NavCrowdAccess::Replan(NavMeshAgent& a) {
    if (a.mCrowdIndex < 0 || !(a.mHasPath || a.mRequest)) return;
    uint64_t ref;
    Vector3 p;
    // The box is twice the placement size, to allow for a destination whose ground has just been
    // carved away.
    if (Nearest(a.mDestination, PlacementExtents() * 2.0f, ref, p)) {
        a.mDestination = p;
        a.mDestinationRef = ref;
    }
    a.mRequest = true;
}

void NavCrowdAccess::MarkBaked(NavMeshObstacle& o) {
    o.mBakedAt = o.worldCenter();
    o.mBakedRadius = o.crowdRadius();
}

void NavCrowdAccess::Prepare(NavMeshAgent& a) {
    dtCrowd* crowd = S().crowd.get();
    const Vector3 pos = a.transform().position();
    // Anything but Finish or Place that moved the transform sideways counts as a teleport. Height
    // is ignored, so a change in y alone is overwritten after the step.
    if (XZDistance(pos, a.mLastWritten) > 1e-3f) {
        // Removing first frees a slot, so Place never has to grow the crowd here; growth would
        // leave the `crowd` pointer above dangling. If Place fails, the index stays -1 and Update
        // skips the agent.
        Remove(a);
        if (!Place(a, pos)) return;
        if (a.mHasPath && !a.mRequest) a.mRequest = true;  // plan again from here
    }
    const float want[5] = {std::max(0.0f, a.speed), std::max(0.0f, a.acceleration), std::max(0.01f, a.radius), std::max(0.01f, a.height),
                           static_cast<float>(a.obstacleAvoidanceType)};
    // The crowd is told only when a value really changed. After a teleport, Place has already
    // filled mPushed, so the two are equal.
    if (!std::equal(std::begin(want), std::end(want), std::begin(a.mPushed))) {
        const dtCrowdAgentParams params = AgentParams(a);
        crowd->updateAgentParameters(a.mCrowdIndex, &params);
        std::copy(std::begin(want), std::end(want), std::begin(a.mPushed));
    }
    if (a.mRequest) {
        a.mRequest = false;
        a.mHasPath = true;
        a.mArrived = false;
        // For a stopped agent the request is only noted in mHasPath; the target goes out when
        // isStopped is cleared, in the last branch below.
        if (!a.isStopped) SendTarget(a);
    }
    // mStoppedSent makes both branches act on the change of isStopped alone, not in every step.
    if (a.isStopped && !a.mStoppedSent) {
        Halt(a);
        a.mStoppedSent = true;
    } else if (!a.isStopped && a.mStoppedSent) {
        a.mStoppedSent = false;
        if (a.mHasPath && !a.mArrived) SendTarget(a);
    }
}

void NavCrowdAccess::ChooseAvoidance(NavMeshAgent& a, float largestRadius) {
    if (a.obstacleAvoidanceType == ObstacleAvoidanceType::NoObstacleAvoidance) return;
    dtCrowd& crowd = *S().crowd;
    dtCrowdAgent* ag = crowd.getEditableAgent(a.mCrowdIndex);
    if (!ag || !ag->active) return;
    const float acceleration = std::max(0.0f, a.acceleration);
    const float horizon = crowd.getObstacleAvoidanceParams(ag->params.obstacleAvoidanceType)->horizTime;
    // A halted agent neither steers nor separates (its desired speed is zero); of its neighbours it
    // needs only those that can touch it, to be pushed out of them. Looking no further keeps the
    // crowd's neighbour search of a standing melee small.
    const bool halted = Halted(*ag);
    const float radius = std::max(0.01f, a.radius);
    const float range = halted ? radius + largestRadius : radius * kNeighbourRangeRadii;
    if (range != ag->params.collisionQueryRange) {
        // Walking again: the walls it steers by are gathered anew over the whole range.
        if (range > ag->params.collisionQueryRange) ag->boundary.reset();
        ag->params.collisionQueryRange = range;
    }
    const bool avoid = !halted && NeighbourInReach(crowd, *ag, horizon);
    // The samples count from the step the agent set off on, so which steps sample does not depend on
    // how long it stood before: a unit that waited a frame longer for its order walks the same way.
    if (halted) a.mWalkingSteps = 0;
    const bool sample = (a.mWalkingSteps + static_cast<uint32_t>(a.mCrowdIndex)) % kAvoidEvery == 0;
    if (!halted) ++a.mWalkingSteps;
    if (avoid && sample) {
        ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        ag->params.maxAcceleration = acceleration * static_cast<float>(kAvoidEvery);
    } else {
        ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        ag->params.maxAcceleration = avoid ? 0.0f : acceleration;  // avoiding, between samples: hold
    }
}

void NavCrowdAccess::Finish(NavMeshAgent& a, float dt) {
    dtCrowd* crowd = S().crowd.get();
    const dtCrowdAgent* ag = crowd->getAgent(a.mCrowdIndex);
    const Vector3 npos(ag->npos[0], ag->npos[1], ag->npos[2]);
    const Vector3 placed = npos + Vector3(0, a.baseOffset, 0);
    Transform& t = a.transform();
    t.setPosition(placed);
    a.mLastWritten = placed;

    if (a.mHasPath && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        float d = 0;
        const float* prev = ag->npos;
        for (int i = 0; i < ag->ncorners; ++i) {
            d += dtVdist(prev, &ag->cornerVerts[i * 3]);
            prev = &ag->cornerVerts[i * 3];
        }
        if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) d += dtVdist(prev, ag->corridor.getTarget());
        a.mRemaining = d;
        constexpr float kArrive = 0.05f;
        if (d <= a.stoppingDistance + kArrive) {
            Halt(a);
            a.mArrived = true;
        }
    } else if (a.mHasPath && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        a.mHasPath = false;  // no way there
        a.mRemaining = std::numeric_limits<float>::infinity();
    } else if (a.mHasPath) {
        a.mRemaining = glm::distance(npos, a.mDestination);
        // Pushed away after arriving: walk back.
        if (a.mArrived && !a.isStopped && ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY &&
            a.mRemaining > a.stoppingDistance + std::max(0.25f, a.radius * 0.5f)) {
            a.mArrived = false;
            SendTarget(a);
        }
    }

    if (a.updateRotation && dt > 0) {
        const float vx = ag->vel[0], vz = ag->vel[2];
        if (vx * vx + vz * vz > 0.01f) {
            // The heading this agent turned the object to, unless something else has turned it since.
            float current;
            if (a.mTurned && t.rotation() == a.mTurnedTo) {
                current = a.mHeading;
            } else {
                const Vector3 f = t.forward();
                current = glm::degrees(std::atan2(f.x, f.z));
            }
            const float target = glm::degrees(std::atan2(vx, vz));
            float diff = std::remainder(target - current, 360.0f);
            const float step = a.angularSpeed * dt;
            diff = std::clamp(diff, -step, step);
            if (std::fabs(diff) > 1e-3f) {  // already facing it: keep
                a.mHeading = current + diff;
                t.setRotation(Quat::AngleAxis(a.mHeading, Vec3::up));
                a.mTurnedTo = t.rotation();
                a.mTurned = true;
            }
        }
    }
}

// ---- NavMesh ---------------------------------------------------------------------------------------

NavMeshBuildSettings& NavMesh::DefaultSettings() { return S().defaults; }

bool NavMesh::IsBuilt() { return S().mesh != nullptr; }
NavMeshSource NavMesh::Source() { return S().source; }
void NavMesh::SetBakedFilesUsed(bool used) { S().bakedFilesUsed = used; }
dtNavMesh* NavMesh::detourMesh() { return S().mesh.get(); }
dtNavMeshQuery* NavMesh::detourQuery() { return S().query.get(); }
dtCrowd* NavMesh::detourCrowd() { return S().crowd.get(); }
int NavMesh::CrowdCapacity() { return S().crowd ? S().crowdCapacity : 0; }
const std::vector<NavMeshObstacle*>& NavMesh::Obstacles() { return S().obstacles; }

void NavMesh::Clear() {
    State& s = S();
    for (NavMeshAgent* a : s.agents) a->mCrowdIndex = -1;
    for (NavMeshObstacle* o : s.obstacles) o->mCrowdIndex = -1;
    s.crowd.reset();
    s.crowdCapacity = 0;
    s.query.reset();
    s.mesh.reset();
    ++s.meshVersion;
    s.source = NavMeshSource::None;
    s.tiled = false;
    s.dirtyAreas.clear();
    s.wholeBakeDue = false;
    s.dirty = false;
}

// Surfaces are found by climbing from each collider through its parents, so one with no collider
// on or below it is not seen. With several, the order of the colliders decides.
NavMeshBuildSettings NavMesh::SceneSettings() {
    // The first enabled surface of the scene sets the bake; otherwise the defaults do.
    for (Collider* c : Physics::Colliders())
        if (const GameObject* go = c->gameObject())
            for (const Transform* t = &go->transform(); t; t = t->parent())
                if (auto* surf = t->gameObject()->GetComponent<NavMeshSurface>(); surf && surf->isActiveAndEnabled()) return surf->Settings();
    return S().defaults;
}

bool NavMesh::Build() { return Build(SceneSettings()); }

bool NavMesh::Build(const NavMeshBuildSettings& settings) { return Make(settings, nullptr); }

bool NavMesh::BuildForScene(const std::string& sceneName) {
    const NavMeshBuildSettings settings = SceneSettings();
    return Make(settings, &sceneName);
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    uint64_t ref;
    Vector3 p;
    const float e = std::max(0.0f, maxDistance);
    if (!NavCrowdAccess::Nearest(source, Vector3(e, e, e), ref, p)) return false;
    const float d = glm::distance(source, p);
    // The search covers a box, whose corners lie farther out than maxDistance. With a limit of 2,
    // a point offset by 1.5 on each axis is inside the box but about 2.6 away, and is refused. A
    // negative limit always fails.
    if (d > maxDistance) return false;
    hit = {p, d, true};
    return true;
}

void NavMesh::Update(float dt) {
    State& s = S();
    if (!s.crowd || dt <= 0) {
        if (s.dirty && s.mesh) Refresh();
        return;
    }
    // 1. Obstacles that moved, grew or switched to carving take their new place.
    for (NavMeshObstacle* o : s.obstacles) {
        if (o->carve != o->mCarving) {
            o->mCarving = o->carve;
            NavCrowdAccess::RemoveObstacle(*o);
            MarkDirtyAround(o->mBakedAt, o->mBakedRadius);
            MarkDirtyAround(o->worldCenter(), o->crowdRadius());
            if (!o->carve) NavCrowdAccess::PlaceObstacle(*o);
            continue;
        }
        const bool moved = XZDistance(o->worldCenter(), o->mBakedAt) > 1e-3f || std::fabs(o->crowdRadius() - o->mBakedRadius) > 1e-3f;
        if (!moved) continue;
        if (o->carve) {
            MarkDirtyAround(o->mBakedAt, o->mBakedRadius);
            MarkDirtyAround(o->worldCenter(), o->crowdRadius());
        } else {
            NavCrowdAccess::RemoveObstacle(*o);
            NavCrowdAccess::PlaceObstacle(*o);
        }
    }
    if (s.dirty) Refresh();
    if (!s.crowd) return;
    // 2. Requests of the agents since the last step.
    for (size_t i = 0; i < s.agents.size(); ++i)
        if (s.agents[i]->mCrowdIndex >= 0) NavCrowdAccess::Prepare(*s.agents[i]);
    // 3. Plan, steer, avoid and move everyone.
    float largestRadius = 0;
    for (const NavMeshAgent* a : s.agents)
        if (a->mCrowdIndex >= 0) largestRadius = std::max(largestRadius, std::max(0.01f, a->radius));
    for (const NavMeshObstacle* o : s.obstacles)
        if (o->mCrowdIndex >= 0) largestRadius = std::max(largestRadius, std::max(0.01f, o->crowdRadius()));
    for (NavMeshAgent* a : s.agents)
        if (a->mCrowdIndex >= 0) NavCrowdAccess::ChooseAvoidance(*a, largestRadius);
    s.crowd->update(dt, nullptr);
    // 4. Back into the transforms.
    for (NavMeshAgent* a : s.agents)
        if (a->mCrowdIndex >= 0) NavCrowdAccess::Finish(*a, dt);
}

void NavMesh::Install() {
    State& s = S();
    if (s.installed) return;
    s.installed = true;
    Engine::AddFrameHook(FramePhase::Navigation, [] { Update(Time::deltaTime()); });
    // A scene in which nothing can be built ends up without navigation rather than with the
    // previous scene's mesh.
    SceneManager::AddSceneLoaded([](const Scene& scene) {
        if (!BuildForScene(scene.name)) Clear();
    });
}

int NavMesh::ActiveAgentCount() {
    dtCrowd* c = S().crowd.get();
    if (!c) return 0;
    int n = 0;
    // Walks all slots of the crowd, and obstacles that do not carve occupy slots too, so they are
    // included in the number.
    for (int i = 0; i < c->getAgentCount(); ++i) n += c->getAgent(i)->active ? 1 : 0;
    return n;
}

void NavMesh::MarkDirty() {
    S().dirty = true;
    S().wholeBakeDue = true;
}

void NavMesh::MarkDirtyAround(const Vector3& center, float radius) {
    State& s = S();
    s.dirty = true;
    // A box turned any way stays within its half diagonal; walls keep an agent radius more.
    const float r = radius * 1.4143f + s.built.agentRadius;
    // A radius of 2 with an agent radius of 0.5 gives r of about 3.33, so a centre at x = 10 marks
    // 6.67 to 13.33.
    s.dirtyAreas.push_back({center.x - r, center.z - r, center.x + r, center.z + r});
}

void NavMesh::Refresh() {
    State& s = S();
    if (!s.dirty || !s.mesh) return;
    // A single-tile mesh is always built whole, and that is also how it becomes tiled once a
    // carving obstacle appears.
    if (s.tiled && !s.wholeBakeDue) {
        RebakeDirtyTiles();
        s.dirtyAreas.clear();
        s.dirty = false;
    } else {
        // Passes a reference to s.built itself, which works because Clear leaves s.built
        // untouched. Clear also resets the dirty flags, so a failed build is not repeated every
        // frame.
        Build(s.built);
    }
}

int NavMesh::TilesRebaked() { return S().tilesRebaked; }
bool NavMesh::IsTiled() { return S().tiled; }

void NavMesh::Register(NavMeshAgent* a) {
    Install();
    State& s = S();
    if (std::find(s.agents.begin(), s.agents.end(), a) == s.agents.end()) s.agents.push_back(a);
    // Without a crowd the agent is merely listed, and Adopt places it when a mesh is made.
    if (a->mCrowdIndex < 0 && s.crowd) NavCrowdAccess::Place(*a, a->transform().position());
}

void NavMesh::Unregister(NavMeshAgent* a) {
    State& s = S();
    // Leaves the crowd before the pointer is dropped from the list, since Update and Clear reach
    // agents only through that list.
    NavCrowdAccess::Remove(*a);
    NavCrowdAccess::Forget(*a);
    std::erase(s.agents, a);
}

void NavMesh::Register(NavMeshObstacle* o) {
    Install();
    State& s = S();
    if (std::find(s.obstacles.begin(), s.obstacles.end(), o) != s.obstacles.end()) return;
    s.obstacles.push_back(o);
    o->mCarving = o->carve;
    if (o->carve) {
        // The hole is cut at the next refresh, not here, so several obstacles enabled in one frame
        // share one rebake.
        NavCrowdAccess::MarkBaked(*o);
        MarkDirtyAround(o->mBakedAt, o->mBakedRadius);
    } else {
        NavCrowdAccess::PlaceObstacle(*o);
    }
}

void NavMesh::Unregister(NavMeshObstacle* o) {
    State& s = S();
    auto it = std::find(s.obstacles.begin(), s.obstacles.end(), o);
    if (it == s.obstacles.end()) return;
    // Goes by mCarving and mBakedAt, which tell what was noted for the mesh, because `carve` or
    // the position may have changed since the last Update.
    if (o->mCarving && s.mesh) MarkDirtyAround(o->mBakedAt, o->mBakedRadius);
    NavCrowdAccess::RemoveObstacle(*o);
    s.obstacles.erase(it);
}

}  // namespace engine
