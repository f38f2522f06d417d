// Baking with Recast, queries and the crowd step with Detour.
#include "platform/nav/NavMesh.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Recast reports through a context; errors go to the engine log.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(false) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) Log::Error("NavMesh bake: {}", msg);
    }
};

struct DetourDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

struct State {
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query;
    std::unique_ptr<dtCrowd, DetourDeleter> crowd;
    dtQueryFilter filter;
    NavMeshBuildSettings defaults;
    NavMeshBuildSettings built;  // settings of the current mesh
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshObstacle*> obstacles;
    bool dirty = false;
    bool installed = false;
};

// Never destroyed: objects deleted at exit still unregister from it.
State& S() {
    static State* s = new State;
    return *s;
}

// Extents of the box searched for the mesh point nearest a position.
Vector3 PlacementExtents() {
    const auto& b = S().built;
    return {std::max(2.0f, b.maxAgentRadius * 2), std::max(4.0f, b.agentHeight * 2), std::max(2.0f, b.maxAgentRadius * 2)};
}

bool Nearest(const Vector3& p, const Vector3& ext, dtPolyRef& ref, Vector3& out) {
    State& s = S();
    if (!s.query) return false;
    ref = 0;
    float nearest[3];
    if (dtStatusFailed(s.query->findNearestPoly(&p.x, &ext.x, &s.filter, &ref, nearest)) || !ref) return false;
    out = Vector3(nearest[0], nearest[1], nearest[2]);
    return true;
}

// Obstacle avoidance presets, from cheapest to best: more samples of the velocity space.
void SetAvoidancePresets(dtCrowd& crowd) {
    static constexpr unsigned char kAdaptive[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p;
        std::memcpy(&p, crowd.getObstacleAvoidanceParams(i), sizeof(p));
        p.velBias = 0.5f;
        p.adaptiveDivs = kAdaptive[i][0];
        p.adaptiveRings = kAdaptive[i][1];
        p.adaptiveDepth = kAdaptive[i][2];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

float XZDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// ---- Baking ----------------------------------------------------------------------------------------

// A solid that blocks walking: its footprint (convex, x z pairs) over a height range.
struct Blocker {
    std::vector<float> footprint;  // x, y, z triples for Recast (y unused)
    float ymin = 0, ymax = 0;
};

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<Blocker> blockers;
};

// Recast rasterises surfaces, so the inside of a tall box would look like open floor with a high
// ceiling; walls therefore also block their whole footprint (convex hull of the shape seen from above).
Blocker MakeBlocker(const std::vector<float>& v) {
    std::vector<Vector2> pts;
    Blocker b;
    b.ymin = std::numeric_limits<float>::max();
    b.ymax = -std::numeric_limits<float>::max();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        pts.emplace_back(v[i], v[i + 2]);
        b.ymin = std::min(b.ymin, v[i + 1]);
        b.ymax = std::max(b.ymax, v[i + 1]);
    }
    std::sort(pts.begin(), pts.end(), [](const Vector2& a, const Vector2& c) { return a.x < c.x || (a.x == c.x && a.y < c.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return b;
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& c) { return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x); };
    std::vector<Vector2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {  // monotone chain
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k - 1);
    for (const Vector2& p : hull) b.footprint.insert(b.footprint.end(), {p.x, 0.0f, p.y});
    return b;
}

void AddTriangles(Geometry& g, const std::vector<float>& verts, const std::vector<int>& tris, bool walkable, float maxSlope, BuildContext& ctx) {
    const int base = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(tris.size() / 3);
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    if (walkable) rcMarkWalkableTriangles(&ctx, maxSlope, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), nt, areas.data());
    g.verts.insert(g.verts.end(), verts.begin(), verts.end());
    for (int t : tris) g.tris.push_back(base + t);
    g.areas.insert(g.areas.end(), areas.begin(), areas.end());
}

bool UnderEnabledSurface(const GameObject* go) {
    for (const Transform* t = &go->transform(); t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<NavMeshSurface>(); s && s->enabled()) return true;
    return false;
}

// What the mesh is baked from: walkable ground, walls and carving obstacles.
void Gather(Geometry& g, const NavMeshBuildSettings& cfg, BuildContext& ctx) {
    for (const Collider* c : Physics::Colliders()) {
        const GameObject* go = c->gameObject();
        if (!go || !c->isActiveAndEnabled() || go->IsDestroyRequested()) continue;
        const bool wall = go->layer() == Layers::Wall;
        const bool ground = !wall && (go->layer() == Layers::Ground || UnderEnabledSurface(go));
        if (!wall && !ground) continue;
        std::vector<float> v;
        std::vector<int> t;
        c->AppendWorldTriangles(v, t);
        AddTriangles(g, v, t, ground, cfg.agentMaxSlope, ctx);
        if (wall) g.blockers.push_back(MakeBlocker(v));
    }
    for (NavMeshObstacle* o : S().obstacles) {
        if (!o->carve || !o->isActiveAndEnabled()) continue;
        std::vector<Vector3> local;
        BoxCollider::BoxTriangles(o->center, o->size, local);
        const Matrix4 m = o->transform().localToWorldMatrix();
        std::vector<float> v;
        std::vector<int> t;
        for (const Vector3& p : local) {
            const Vector3 w = Vector3(m * Vector4(p, 1));
            t.push_back(static_cast<int>(v.size() / 3));
            v.insert(v.end(), {w.x, w.y, w.z});
        }
        AddTriangles(g, v, t, false, cfg.agentMaxSlope, ctx);
        g.blockers.push_back(MakeBlocker(v));
    }
}

struct RecastParts {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastParts() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// The bake, step by step; returns the Detour tile data (owned by the caller) or nullptr.
unsigned char* Bake(const Geometry& g, NavMeshBuildSettings cfgIn, int& dataSize, BuildContext& ctx) {
    rcConfig cfg{};
    cfg.cs = cfgIn.cellSize;
    cfg.ch = cfgIn.cellHeight;
    const int nv = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(g.tris.size() / 3);
    rcCalcBounds(g.verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += cfgIn.agentHeight;
    // 1. Grid size: a huge ground gets coarser cells instead of an unbounded bake.
    constexpr double kMaxCells = 4.0e6;
    const double area = double(cfg.bmax[0] - cfg.bmin[0]) * double(cfg.bmax[2] - cfg.bmin[2]);
    if (area / (double(cfg.cs) * cfg.cs) > kMaxCells) {
        cfg.cs = static_cast<float>(std::sqrt(area / kMaxCells));
        Log::Info("NavMesh bake: ground of {:.0f} m² baked with {:.2f} m cells", area, cfg.cs);
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    cfg.walkableSlopeAngle = cfgIn.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(cfgIn.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(cfgIn.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(cfgIn.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    RecastParts r;
    // 2. Rasterise: ground triangles walkable where flat enough, walls and obstacles solid.
    r.hf = rcAllocHeightfield();
    if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), g.areas.data(), nt, *r.hf, cfg.walkableClimb)) return nullptr;
    // 3. Drop what an agent cannot stand on: ledges, too little head room; keep low steps.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
    // 4. Compact, and keep an agent radius away from every edge and hole.
    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf)) return nullptr;
    for (const Blocker& b : g.blockers)
        if (b.footprint.size() >= 9)
            rcMarkConvexPolyArea(&ctx, b.footprint.data(), static_cast<int>(b.footprint.size() / 3), b.ymin - cfgIn.agentMaxClimb, b.ymax,
                                 RC_NULL_AREA, *r.chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return nullptr;
    // 5. Regions (watershed), contours, polygons and the height detail.
    if (!rcBuildDistanceField(&ctx, *r.chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) return nullptr;
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return nullptr;
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh)) return nullptr;
    if (r.pmesh->npolys == 0) return nullptr;
    if (r.pmesh->nverts >= 0xffff) {
        Log::Error("NavMesh bake: {} vertices, more than one tile holds", r.pmesh->nverts);
        return nullptr;
    }
    // 6. Detour tile: every walkable polygon passes the default filter.
    for (int i = 0; i < r.pmesh->npolys; ++i) r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    dtNavMeshCreateParams p{};
    p.verts = r.pmesh->verts;
    p.vertCount = r.pmesh->nverts;
    p.polys = r.pmesh->polys;
    p.polyAreas = r.pmesh->areas;
    p.polyFlags = r.pmesh->flags;
    p.polyCount = r.pmesh->npolys;
    p.nvp = r.pmesh->nvp;
    p.detailMeshes = r.dmesh->meshes;
    p.detailVerts = r.dmesh->verts;
    p.detailVertsCount = r.dmesh->nverts;
    p.detailTris = r.dmesh->tris;
    p.detailTriCount = r.dmesh->ntris;
    p.walkableHeight = cfgIn.agentHeight;
    p.walkableRadius = cfgIn.agentRadius;
    p.walkableClimb = cfgIn.agentMaxClimb;
    // A rasterised surface's top is rounded up by a voxel (a flat one by exactly one): shift the
    // mesh down so agents stand on the ground, not a voxel above it.
    for (int i = 0; i < r.dmesh->nverts; ++i) r.dmesh->verts[i * 3 + 1] -= cfg.ch;
    rcVcopy(p.bmin, r.pmesh->bmin);
    rcVcopy(p.bmax, r.pmesh->bmax);
    p.bmin[1] -= cfg.ch;
    p.bmax[1] -= cfg.ch;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
        Log::Error("NavMesh bake: the Detour tile could not be built");
        return nullptr;
    }
    return data;
}

// ---- Crowd membership -----------------------------------------------------------------------------

dtCrowdAgentParams AgentParams(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    const bool avoid = a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance;
    // Without avoidance the agent looks at no neighbour: it neither steers nor gets pushed.
    p.collisionQueryRange = avoid ? p.radius * 12.0f : 0.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(static_cast<int>(a.obstacleAvoidanceType) - 1, 0, 3));
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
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

}  // namespace

// The agent and obstacle classes keep their crowd state private; these helpers are NavMesh's.
struct NavCrowdAccess {
    static void Halt(NavMeshAgent& a) {
    dtCrowd* crowd = S().crowd.get();
    const float zero[3] = {0, 0, 0};
    crowd->requestMoveVelocity(a.mCrowdIndex, zero);
    dtCrowdAgent* ag = crowd->getEditableAgent(a.mCrowdIndex);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

    static void SendTarget(NavMeshAgent& a) {
    S().crowd->requestMoveTarget(a.mCrowdIndex, static_cast<dtPolyRef>(a.mDestinationRef), &a.mDestination.x);
}

    static bool Place(NavMeshAgent& a, const Vector3& at) {
        State& s = S();
        if (!s.crowd) return false;
        dtPolyRef ref;
        Vector3 p;
        if (!Nearest(at, PlacementExtents(), ref, p)) {
            Log::Warning("NavMeshAgent on {}: no navigation mesh near ({:.2f}, {:.2f}, {:.2f})", a.gameObject()->name(), at.x, at.y, at.z);
            return false;
        }
        const dtCrowdAgentParams params = AgentParams(a);
        a.mCrowdIndex = s.crowd->addAgent(&p.x, &params);
        if (a.mCrowdIndex < 0) {
            Log::Error("NavMeshAgent on {}: the crowd is full ({} agents)", a.gameObject()->name(), s.built.maxAgents);
            return false;
        }
        a.mPushed[0] = params.maxSpeed;
        a.mPushed[1] = params.maxAcceleration;
        a.mPushed[2] = params.radius;
        a.mPushed[3] = params.height;
        a.mPushed[4] = static_cast<float>(a.obstacleAvoidanceType);
        a.mStoppedSent = false;
        a.mArrived = false;
        const Vector3 placed = p + Vector3(0, a.baseOffset, 0);
        a.transform().setPosition(placed);
        a.mLastWritten = placed;
        return true;
    }
    static void Remove(NavMeshAgent& a) {
        if (a.mCrowdIndex >= 0 && S().crowd) S().crowd->removeAgent(a.mCrowdIndex);
        a.mCrowdIndex = -1;
    }
    static void Forget(NavMeshAgent& a) {
        a.mHasPath = a.mRequest = a.mArrived = a.mStoppedSent = false;
        a.mRemaining = std::numeric_limits<float>::infinity();
    }
    static bool PlaceObstacle(NavMeshObstacle& o) {
        State& s = S();
        if (!s.crowd || o.carve) return false;
        dtPolyRef ref;
        Vector3 p;
        const Vector3 c = o.worldCenter();
        if (!Nearest(c, PlacementExtents() + Vector3(o.crowdRadius(), 0, o.crowdRadius()), ref, p)) return false;
        const dtCrowdAgentParams params = ObstacleParams(o);
        o.mCrowdIndex = s.crowd->addAgent(&p.x, &params);
        o.mBakedAt = c;
        o.mBakedRadius = params.radius;
        return o.mCrowdIndex >= 0;
    }
    static void RemoveObstacle(NavMeshObstacle& o) {
        if (o.mCrowdIndex >= 0 && S().crowd) S().crowd->removeAgent(o.mCrowdIndex);
        o.mCrowdIndex = -1;
    }

    // Before the crowd step: teleports, setting changes, stop flags and new destinations.
    static void Prepare(NavMeshAgent& a) {
        dtCrowd* crowd = S().crowd.get();
        const Vector3 pos = a.transform().position();
        if (XZDistance(pos, a.mLastWritten) > 1e-3f) {
            Remove(a);
            if (!Place(a, pos)) return;
            if (a.mHasPath && !a.mRequest) a.mRequest = true;  // plan again from here
        }
        const float want[5] = {std::max(0.0f, a.speed), std::max(0.0f, a.acceleration), std::max(0.01f, a.radius), std::max(0.01f, a.height),
                               static_cast<float>(a.obstacleAvoidanceType)};
        if (!std::equal(std::begin(want), std::end(want), std::begin(a.mPushed))) {
            const dtCrowdAgentParams params = AgentParams(a);
            crowd->updateAgentParameters(a.mCrowdIndex, &params);
            std::copy(std::begin(want), std::end(want), std::begin(a.mPushed));
        }
        if (a.mRequest) {
            a.mRequest = false;
            a.mHasPath = true;
            a.mArrived = false;
            if (!a.isStopped) SendTarget(a);
        }
        if (a.isStopped && !a.mStoppedSent) {
            Halt(a);
            a.mStoppedSent = true;
        } else if (!a.isStopped && a.mStoppedSent) {
            a.mStoppedSent = false;
            if (a.mHasPath && !a.mArrived) SendTarget(a);
        }
    }

    // After the crowd step: write the transform, measure the path left, stop at the stopping distance.
    static void Finish(NavMeshAgent& a, float dt) {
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
                const Vector3 f = t.forward();
                const float current = glm::degrees(std::atan2(f.x, f.z));
                const float target = glm::degrees(std::atan2(vx, vz));
                float diff = std::remainder(target - current, 360.0f);
                const float step = a.angularSpeed * dt;
                diff = std::clamp(diff, -step, step);
                t.setRotation(Quat::Euler(0, current + diff, 0));
            }
        }
    }
};

// ---- NavMesh ---------------------------------------------------------------------------------------

NavMeshBuildSettings& NavMesh::DefaultSettings() { return S().defaults; }

bool NavMesh::IsBuilt() { return S().mesh != nullptr; }
dtNavMesh* NavMesh::detourMesh() { return S().mesh.get(); }
dtNavMeshQuery* NavMesh::detourQuery() { return S().query.get(); }
dtCrowd* NavMesh::detourCrowd() { return S().crowd.get(); }

void NavMesh::Clear() {
    State& s = S();
    for (NavMeshAgent* a : s.agents) a->mCrowdIndex = -1;
    for (NavMeshObstacle* o : s.obstacles) o->mCrowdIndex = -1;
    s.crowd.reset();
    s.query.reset();
    s.mesh.reset();
    s.dirty = false;
}

bool NavMesh::Build() {
    // The first enabled surface of the scene sets the bake; otherwise the defaults do.
    for (Collider* c : Physics::Colliders())
        if (const GameObject* go = c->gameObject())
            for (const Transform* t = &go->transform(); t; t = t->parent())
                if (auto* surf = t->gameObject()->GetComponent<NavMeshSurface>(); surf && surf->isActiveAndEnabled()) return Build(surf->Settings());
    return Build(S().defaults);
}

bool NavMesh::Build(const NavMeshBuildSettings& settings) {
    Install();
    State& s = S();
    Clear();
    BuildContext ctx;
    Geometry g;
    Gather(g, settings, ctx);
    for (NavMeshObstacle* o : s.obstacles) {
        o->mBakedAt = o->worldCenter();
        o->mBakedRadius = o->crowdRadius();
    }
    if (std::none_of(g.areas.begin(), g.areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; })) {
        Log::Debug("NavMesh: nothing walkable in the scene");
        return false;
    }
    int size = 0;
    unsigned char* data = Bake(g, settings, size, ctx);
    if (!data) {
        Log::Error("NavMesh: the bake produced no walkable polygons");
        return false;
    }
    s.mesh.reset(dtAllocNavMesh());
    if (!s.mesh || dtStatusFailed(s.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        s.mesh.reset();
        Log::Error("NavMesh: the Detour mesh could not be set up");
        return false;
    }
    s.query.reset(dtAllocNavMeshQuery());
    s.crowd.reset(dtAllocCrowd());
    if (!s.query || dtStatusFailed(s.query->init(s.mesh.get(), 4096)) || !s.crowd ||
        !s.crowd->init(settings.maxAgents, settings.maxAgentRadius, s.mesh.get())) {
        Log::Error("NavMesh: the crowd could not be set up");
        Clear();
        return false;
    }
    SetAvoidancePresets(*s.crowd);
    s.built = settings;
    // Everyone already enabled joins the new crowd where they stand, keeping their destinations.
    for (NavMeshObstacle* o : s.obstacles) NavCrowdAccess::PlaceObstacle(*o);
    for (NavMeshAgent* a : s.agents) {
        if (!NavCrowdAccess::Place(*a, a->transform().position())) continue;
        if (a->mHasPath) a->mRequest = true;
    }
    return true;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    dtPolyRef ref;
    Vector3 p;
    const float e = std::max(0.0f, maxDistance);
    if (!Nearest(source, Vector3(e, e, e), ref, p)) return false;
    const float d = glm::distance(source, p);
    if (d > maxDistance) return false;
    hit = {p, d, true};
    return true;
}

void NavMesh::Update(float dt) {
    State& s = S();
    if (s.dirty && s.mesh) Build(s.built);
    if (!s.crowd || dt <= 0) return;
    // 1. Obstacles that moved, grew or switched to carving take their new place.
    for (NavMeshObstacle* o : s.obstacles) {
        if (o->carve != o->mCarving) {
            o->mCarving = o->carve;
            NavCrowdAccess::RemoveObstacle(*o);
            MarkDirty();
            if (!o->carve) NavCrowdAccess::PlaceObstacle(*o);
            continue;
        }
        const bool moved = XZDistance(o->worldCenter(), o->mBakedAt) > 1e-3f || std::fabs(o->crowdRadius() - o->mBakedRadius) > 1e-3f;
        if (!moved) continue;
        if (o->carve) {
            MarkDirty();
        } else {
            NavCrowdAccess::RemoveObstacle(*o);
            NavCrowdAccess::PlaceObstacle(*o);
        }
    }
    if (s.dirty) Build(s.built);
    if (!s.crowd) return;
    // 2. Requests of the agents since the last step.
    for (size_t i = 0; i < s.agents.size(); ++i)
        if (s.agents[i]->mCrowdIndex >= 0) NavCrowdAccess::Prepare(*s.agents[i]);
    // 3. Plan, steer, avoid and move everyone.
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
    SceneManager::AddSceneLoaded([](const Scene&) {
        if (!Build()) Clear();
    });
}

int NavMesh::ActiveAgentCount() {
    dtCrowd* c = S().crowd.get();
    if (!c) return 0;
    int n = 0;
    for (int i = 0; i < c->getAgentCount(); ++i) n += c->getAgent(i)->active ? 1 : 0;
    return n;
}

void NavMesh::MarkDirty() { S().dirty = true; }

void NavMesh::Register(NavMeshAgent* a) {
    Install();
    State& s = S();
    if (std::find(s.agents.begin(), s.agents.end(), a) == s.agents.end()) s.agents.push_back(a);
    if (a->mCrowdIndex < 0 && s.crowd) NavCrowdAccess::Place(*a, a->transform().position());
}

void NavMesh::Unregister(NavMeshAgent* a) {
    State& s = S();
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
    if (o->carve) MarkDirty();
    else NavCrowdAccess::PlaceObstacle(*o);
}

void NavMesh::Unregister(NavMeshObstacle* o) {
    State& s = S();
    auto it = std::find(s.obstacles.begin(), s.obstacles.end(), o);
    if (it == s.obstacles.end()) return;
    if (o->mCarving && s.mesh) MarkDirty();
    NavCrowdAccess::RemoveObstacle(*o);
    s.obstacles.erase(it);
}

// ---- Components ------------------------------------------------------------------------------------

NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o), speed(o.speed), angularSpeed(o.angularSpeed), acceleration(o.acceleration), stoppingDistance(o.stoppingDistance),
      radius(o.radius), height(o.height), baseOffset(o.baseOffset), obstacleAvoidanceType(o.obstacleAvoidanceType),
      updateRotation(o.updateRotation), isStopped(o.isStopped) {}

NavMeshAgent::~NavMeshAgent() { NavMesh::Unregister(this); }

void NavMeshAgent::OnEnable() { NavMesh::Register(this); }
void NavMeshAgent::OnDisable() { NavMesh::Unregister(this); }

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (mCrowdIndex < 0) {
        Log::Error("SetDestination can only be called on an active agent that has been placed on a NavMesh. ({})",
                   gameObject() ? gameObject()->name() : std::string());
        return false;
    }
    dtPolyRef ref;
    Vector3 p;
    if (!Nearest(target, PlacementExtents() * 2.0f, ref, p)) return false;
    mDestination = p;
    mDestinationRef = ref;
    mRequest = true;
    mArrived = false;
    return true;
}

void NavMeshAgent::ResetPath() {
    NavCrowdAccess::Forget(*this);
    if (mCrowdIndex >= 0) S().crowd->resetMoveTarget(mCrowdIndex);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isActiveAndEnabled()) return false;
    NavCrowdAccess::Remove(*this);
    NavCrowdAccess::Forget(*this);
    return NavCrowdAccess::Place(*this, position);
}

Vector3 NavMeshAgent::destination() const { return mHasPath || mRequest ? mDestination : transform().position(); }

float NavMeshAgent::remainingDistance() const {
    if (mRequest || pathPending()) return glm::distance(transform().position() - Vector3(0, baseOffset, 0), mDestination);
    return mHasPath ? mRemaining : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::pathPending() const {
    if (mRequest) return true;
    if (mCrowdIndex < 0 || !mHasPath) return false;
    const unsigned char st = S().crowd->getAgent(mCrowdIndex)->targetState;
    return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE || st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::isPathPartial() const { return mCrowdIndex >= 0 && mHasPath && S().crowd->getAgent(mCrowdIndex)->partial; }

Vector3 NavMeshAgent::velocity() const {
    if (mCrowdIndex < 0) return Vec3::zero;
    const float* v = S().crowd->getAgent(mCrowdIndex)->vel;
    return {v[0], v[1], v[2]};
}

Vector3 NavMeshAgent::desiredVelocity() const {
    if (mCrowdIndex < 0) return Vec3::zero;
    const float* v = S().crowd->getAgent(mCrowdIndex)->dvel;
    return {v[0], v[1], v[2]};
}

NavMeshObstacle::~NavMeshObstacle() { NavMesh::Unregister(this); }
void NavMeshObstacle::OnEnable() { NavMesh::Register(this); }
void NavMeshObstacle::OnDisable() { NavMesh::Unregister(this); }

Vector3 NavMeshObstacle::worldCenter() const { return transform().TransformPoint(center); }

float NavMeshObstacle::crowdRadius() const {
    const Vector3 s = glm::abs(transform().lossyScale() * size);
    return 0.5f * std::max(s.x, s.z);
}

}  // namespace engine
