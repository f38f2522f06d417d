// Gathering the bake input from the scene, the Recast bake, and reading and writing baked files.
#include "platform/nav/NavMeshBake.h"

#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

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

// Recast rasterises surfaces, so the inside of a tall box would look like open floor with a high
// ceiling; walls therefore also block their whole footprint (convex hull of the shape seen from above).
NavBakeInput::Blocker MakeBlocker(const std::vector<float>& v) {
    // Only x and z go into the hull, with z held in the vector's y. Height is kept apart as the
    // range ymin to ymax.
    std::vector<Vector2> pts;
    NavBakeInput::Blocker b;
    b.ymin = std::numeric_limits<float>::max();
    b.ymax = -std::numeric_limits<float>::max();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        pts.emplace_back(v[i], v[i + 2]);
        b.ymin = std::min(b.ymin, v[i + 1]);
        b.ymax = std::max(b.ymax, v[i + 1]);
    }
    // The chain below needs the points ordered by x, then z, and the same order puts equal points
    // side by side for unique to drop.
    std::sort(pts.begin(), pts.end(), [](const Vector2& a, const Vector2& c) { return a.x < c.x || (a.x == c.x && a.y < c.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    // Fewer than three distinct points enclose nothing, so the footprint stays empty and BakeArea
    // passes the blocker over.
    if (pts.size() < 3) return b;
    auto cross = [](const Vector2& o, const Vector2& a, const Vector2& c) { return (a.x - o.x) * (c.y - o.y) - (a.y - o.y) * (c.x - o.x); };
    // Two passes over the points can push each of them twice at most. For the corners (0,0),
    // (0,1), (1,0), (1,1) the first pass leaves (0,0), (1,0), (1,1) and the second adds (0,1) and
    // (0,0) again.
    std::vector<Vector2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {  // monotone chain
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The second pass runs back along the other side; t keeps it from popping points that the
    // first pass settled.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The last point pushed repeats the first and is cut off. Points all in one line come out as
    // two, which is six floats and below the nine BakeArea asks for.
    hull.resize(k - 1);
    for (const Vector2& p : hull) b.footprint.insert(b.footprint.end(), {p.x, 0.0f, p.y});
    return b;
}

void AddTriangles(NavBakeInput& g, const std::vector<float>& verts, const std::vector<int>& tris, bool walkable, float maxSlope, BuildContext& ctx) {
    // Taken before the vertices are appended: the triangle indices count from this shape's own
    // first vertex and must be shifted by what is already stored.
    const int base = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(tris.size() / 3);
    // Triangles start out unwalkable, and Recast changes only those flatter than maxSlope. Walls
    // and obstacles skip that call, so they are rasterised as solid matter nobody can stand on.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    if (walkable) rcMarkWalkableTriangles(&ctx, maxSlope, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), nt, areas.data());
    g.verts.insert(g.verts.end(), verts.begin(), verts.end());
    for (int t : tris) g.tris.push_back(base + t);
    g.areas.insert(g.areas.end(), areas.begin(), areas.end());
}

bool UnderEnabledSurface(const GameObject* go) {
    // The walk starts at the object itself, so a surface on the collider's own object counts as
    // well as one on a parent.
    for (const Transform* t = &go->transform(); t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<NavMeshSurface>(); s && s->enabled()) return true;
    return false;
}

// Holds the intermediate results of one bake, so that each early return in BakeArea frees whatever
// had been allocated by then.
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

// FNV-1a, 64 bits.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Vec(const std::vector<T>& v) {
        // The length goes in ahead of the contents, so that {1,2},{3} and {1},{2,3} hash
        // differently although their elements run together the same way.
        const uint64_t n = v.size();
        Bytes(&n, sizeof(n));
        if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
    }
    void F(float f) { Bytes(&f, sizeof(f)); }
};

// File header: tag, version, fingerprint, tile size, tile checksum; little-endian as written.
constexpr char kTag[8] = {'F', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kVersion = 1;
// 32 bytes: tag at 0, version at 8, fingerprint at 12, mesh size at 20, checksum at 24. EncodeFile
// and DecodeFile spell these offsets out, so a change here must be made in both.
constexpr size_t kHeaderSize = 8 + 4 + 8 + 4 + 8;

template <class T>
void Put(unsigned char* p, T v) {
    // Copied bytewise because the fields are packed: the 8-byte fingerprint sits at offset 12,
    // where a direct store could be misaligned.
    std::memcpy(p, &v, sizeof(T));
}
template <class T>
T Get(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Rounds up to a multiple of four: 5 becomes 8 and 8 stays 8. CheckTile relies on it to find the
// sections of a Detour tile, which are padded this way.
constexpr size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

bool Finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Farthest a mesh may reach from the origin, m: far beyond any scene, near enough that Detour's squared
// distances stay finite.
constexpr float kMaxReach = 1e6f;
// How far a vertex may stand outside the bounds its header gives, m (the bake rounds to its cells).
constexpr float kBoundsSlack = 1.0f;

}  // namespace

// Looks at slope only, before head room and agent radius are considered, so a bake can still come
// out empty when this is true.
bool NavBakeInput::HasWalkable() const {
    return std::any_of(areas.begin(), areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; });
}

NavBakeInput NavMeshBake::Gather(const NavMeshBuildSettings& cfg, const std::vector<NavMeshObstacle*>& obstacles) {
    BuildContext ctx;
    NavBakeInput g;
    // In the order the colliders were made (the scene file's order), however they were enabled:
    // the same scene always gives the same input, and so the same mesh and fingerprint.
    std::vector<const Collider*> colliders(Physics::Colliders().begin(), Physics::Colliders().end());
    std::stable_sort(colliders.begin(), colliders.end(), [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (const Collider* c : colliders) {
        const GameObject* go = c->gameObject();
        // An object marked for destruction may still be in the collider list; it is left out so
        // that it shapes neither the mesh nor the fingerprint.
        if (!go || !c->isActiveAndEnabled() || go->IsDestroyRequested()) continue;
        // Wall wins over ground: a wall collider under an enabled surface still blocks.
        const bool wall = go->layer() == Layers::Wall;
        const bool ground = !wall && (go->layer() == Layers::Ground || UnderEnabledSurface(go));
        if (!wall && !ground) continue;
        std::vector<float> v;
        std::vector<int> t;
        c->AppendWorldTriangles(v, t);
        AddTriangles(g, v, t, ground, cfg.agentMaxSlope, ctx);
        // Walls go in twice, as solid triangles and as a footprint that blocks the space inside
        // them.
        if (wall) g.blockers.push_back(MakeBlocker(v));
    }
    for (NavMeshObstacle* o : obstacles) {
        if (!o->carve || !o->isActiveAndEnabled()) continue;
        std::vector<Vector3> local;
        // The box is built in the obstacle's own space and carried over by its full matrix, so
        // rotation and scale shape the hole too. The corners come three to a triangle without
        // sharing, hence the index that simply counts up.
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
    return g;
}

// Hashes the settings that BakeArea uses together with the gathered geometry. maxAgents and
// maxAgentRadius are left out because they do not affect the mesh. A new setting that does must be
// added here, or a file baked with another value of it would still match.
uint64_t NavMeshBake::Fingerprint(const NavBakeInput& in, const NavMeshBuildSettings& s) {
    Fnv f;
    for (float v : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope}) f.F(v);
    f.Vec(in.verts);
    f.Vec(in.tris);
    f.Vec(in.areas);
    for (const auto& b : in.blockers) {
        f.Vec(b.footprint);
        f.F(b.ymin);
        f.F(b.ymax);
    }
    return f.h;
}

namespace {

// Bounds of the whole input (raised by an agent's height) and its voxel size: a huge ground gets
// coarser cells instead of an unbounded bake.
void WholeBounds(const NavBakeInput& g, const NavMeshBuildSettings& cfgIn, float bmin[3], float bmax[3], float& cs, bool say) {
    // Needs at least one vertex, since Recast starts from the first; SceneFile makes sure through
    // HasWalkable.
    rcCalcBounds(g.verts.data(), static_cast<int>(g.verts.size() / 3), bmin, bmax);
    // Room for an agent above the highest ground, so that its top still lies inside the voxel
    // grid.
    bmax[1] += cfgIn.agentHeight;
    constexpr double kMaxCells = 4.0e6;
    const double area = double(bmax[0] - bmin[0]) * double(bmax[2] - bmin[2]);
    cs = cfgIn.cellSize;
    // The limit is on cells seen from above. A ground of 1000 by 1000 m at 0.2 m would need 25
    // million, so the cell grows to sqrt(1000000 / 4000000) = 0.5 m.
    if (area / (double(cs) * cs) > kMaxCells) {
        cs = static_cast<float>(std::sqrt(area / kMaxCells));
        if (say) Log::Info("NavMesh bake: ground of {:.0f} m² baked with {:.2f} m cells", area, cs);
    }
}

// With 0.2 m cells a tile is 12.8 m wide.
constexpr int kTileCells = 64;  // voxels along a tile's edge

struct TileSpec {
    int x, y;
    const NavTileGrid* grid;
};

// The bake, step by step: the whole input in one tile, or one tile of the grid.
std::vector<unsigned char> BakeArea(const NavBakeInput& g, const NavMeshBuildSettings& cfgIn, const TileSpec* tile) {
    // An empty result stands for a failed step as well as for ground that leaves no polygon. A
    // null tile bakes everything at once; otherwise the same steps run on the tile's square, with
    // the cell size and height range still taken from the whole input so that neighbouring tiles
    // fit together.
    BuildContext ctx;
    rcConfig cfg{};
    cfg.ch = cfgIn.cellHeight;
    const int nv = static_cast<int>(g.verts.size() / 3);
    const int nt = static_cast<int>(g.tris.size() / 3);
    // 1. Grid size.
    WholeBounds(g, cfgIn, cfg.bmin, cfg.bmax, cfg.cs, !tile);
    if (tile) {
        // A tile's square plus a border, so what lies just outside still shapes its edges.
        const NavTileGrid& grid = *tile->grid;
        // The radius in cells plus three. For 0.4 m and 0.2 m cells that is 5, so the grid is 64 +
        // 10 = 74 cells wide and reaches 1 m past the tile on each side. Grid works out its border
        // by the same formula; keep the two in step.
        cfg.borderSize = static_cast<int>(std::ceil(cfgIn.agentRadius / cfg.cs)) + 3;
        cfg.tileSize = kTileCells;
        cfg.width = cfg.height = kTileCells + 2 * cfg.borderSize;
        const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
        cfg.bmin[0] = grid.orig[0] + static_cast<float>(tile->x) * grid.tileSize - pad;
        cfg.bmin[2] = grid.orig[2] + static_cast<float>(tile->y) * grid.tileSize - pad;
        cfg.bmax[0] = grid.orig[0] + static_cast<float>(tile->x + 1) * grid.tileSize + pad;
        cfg.bmax[2] = grid.orig[2] + static_cast<float>(tile->y + 1) * grid.tileSize + pad;
    } else {
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    }
    cfg.walkableSlopeAngle = cfgIn.agentMaxSlope;
    // Rounding leans to the strict side: head room and radius go up to whole voxels, the climb
    // goes down. A climb of 0.45 m in 0.1 m voxels allows 4, so an agent is not sent up a step
    // higher than it can take.
    cfg.walkableHeight = static_cast<int>(std::ceil(cfgIn.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(cfgIn.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(cfgIn.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells: isolated regions under 64 cells, 2.56 m² at 0.2 m, are dropped, and those
    // under 400 are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;

    RecastParts r;
    // 2. Rasterise: ground triangles walkable where flat enough, walls and obstacles solid.
    r.hf = rcAllocHeightfield();
    if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, g.tris.data(), g.areas.data(), nt, *r.hf, cfg.walkableClimb)) return {};
    // 3. Drop what an agent cannot stand on: ledges, too little head room; keep low steps.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
    // Runs after the filter above, which may have made low steps walkable again; ledges have to be
    // judged on that outcome.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
    // 4. Compact, and keep an agent radius away from every edge and hole.
    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf)) return {};
    // Has to come after the filters, since the first of them can make the top of a low wall
    // walkable, and before the erosion, so that the agent radius is kept from the footprints too.
    // The range starts one climb below the blocker: a box hanging 0.3 m over the floor still
    // blocks that floor when the climb is 0.4 m.
    for (const auto& b : g.blockers)
        if (b.footprint.size() >= 9)
            rcMarkConvexPolyArea(&ctx, b.footprint.data(), static_cast<int>(b.footprint.size() / 3), b.ymin - cfgIn.agentMaxClimb, b.ymax,
                                 RC_NULL_AREA, *r.chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return {};
    // 5. Regions (watershed), contours, polygons and the height detail.
    if (!rcBuildDistanceField(&ctx, *r.chf)) return {};
    if (!rcBuildRegions(&ctx, *r.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset)) return {};
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return {};
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh)) return {};
    // Nothing left to stand on is an ordinary outcome and is not logged.
    if (r.pmesh->npolys == 0) return {};
    // Polygons name their vertices by 16-bit index, and 0xffff is taken as the mark for an unused
    // corner.
    if (r.pmesh->nverts >= 0xffff) {
        Log::Error("NavMesh bake: {} vertices, more than one tile holds", r.pmesh->nverts);
        return {};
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
    if (tile) {
        p.tileX = tile->x;
        p.tileY = tile->y;
    }
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        Log::Error("NavMesh bake: the Detour tile could not be built");
        return {};
    }
    // Detour allocated the buffer, so it goes back through dtFree once it has been copied.
    std::vector<unsigned char> out(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace

std::vector<unsigned char> NavMeshBake::Bake(const NavBakeInput& in, const NavMeshBuildSettings& settings) { return BakeArea(in, settings, nullptr); }

// Lays the tiles out from the lowest corner of the input, using the same WholeBounds as BakeArea
// so that both arrive at one cell size. The last column and row may reach past the ground.
NavTileGrid NavMeshBake::Grid(const NavBakeInput& in, const NavMeshBuildSettings& settings) {
    NavTileGrid g;
    float bmin[3], bmax[3];
    WholeBounds(in, settings, bmin, bmax, g.cellSize, false);
    rcVcopy(g.orig, bmin);
    g.tileSize = static_cast<float>(kTileCells) * g.cellSize;
    g.border = (std::ceil(settings.agentRadius / g.cellSize) + 3) * g.cellSize;
    // Rounded up so that the far edge is covered: 30 m of ground in 12.8 m tiles takes 3. Ground
    // with no width still gets one tile.
    g.width = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / g.tileSize)));
    g.height = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / g.tileSize)));
    return g;
}

// The cell size is worked out afresh from the input, while the tile's position comes from the
// grid. The two must agree, so the grid has to be made again when the input's extent or the
// settings change the cell size.
std::vector<unsigned char> NavMeshBake::BakeTile(const NavBakeInput& in, const NavMeshBuildSettings& settings, const NavTileGrid& grid, int x, int y) {
    const TileSpec tile{x, y, &grid};
    return BakeArea(in, settings, &tile);
}

std::string NavMeshBake::ScenePath(const std::string& sceneName) { return Paths::GeneratedDir() + "/Scenes/" + sceneName + ".navmesh"; }

// Writes the layout that DecodeFile reads. The checksum goes through Fnv::Vec and so covers the
// length as well as the bytes; the reader has to hash the same way.
std::vector<unsigned char> NavMeshBake::EncodeFile(uint64_t fingerprint, const std::vector<unsigned char>& tile) {
    Fnv sum;
    sum.Vec(tile);
    std::vector<unsigned char> out(kHeaderSize + tile.size());
    unsigned char* p = out.data();
    std::memcpy(p, kTag, sizeof(kTag));
    Put<uint32_t>(p + 8, kVersion);
    Put<uint64_t>(p + 12, fingerprint);
    Put<uint32_t>(p + 20, static_cast<uint32_t>(tile.size()));
    Put<uint64_t>(p + 24, sum.h);
    if (!tile.empty()) std::memcpy(p + kHeaderSize, tile.data(), tile.size());
    return out;
}

// Gathers the input once and uses it for both the mesh and the fingerprint, so the two describe
// the same scene. An empty result means there is nothing to write. The mesh is baked in one piece
// even if carving obstacles are present.
std::vector<unsigned char> NavMeshBake::SceneFile() {
    const NavMeshBuildSettings settings = NavMesh::SceneSettings();
    const NavBakeInput input = Gather(settings, NavMesh::Obstacles());
    if (!input.HasWalkable()) return {};
    const std::vector<unsigned char> tile = Bake(input, settings);
    return tile.empty() ? tile : EncodeFile(Fingerprint(input, settings), tile);
}

// Goes from the cheapest test to the dearest, each one making the next possible: the length before
// the header is read, the size before the checksum, the checksum before the mesh itself. The
// fingerprint and tile are set only on success; on failure just the reason is.
bool NavMeshBake::DecodeFile(const std::vector<unsigned char>& file, uint64_t& fingerprint, std::vector<unsigned char>& tile, std::string& why) {
    if (file.size() < kHeaderSize || std::memcmp(file.data(), kTag, sizeof(kTag)) != 0) {
        why = "not a baked navigation mesh";
        return false;
    }
    // From here offsets count from behind the 8-byte tag, so they are 8 less than in EncodeFile:
    // the fingerprint is at 4 instead of 12.
    const unsigned char* p = file.data() + sizeof(kTag);
    if (const uint32_t v = Get<uint32_t>(p); v != kVersion) {
        why = fmt::format("format version {} (this game reads {})", v, kVersion);
        return false;
    }
    const uint64_t print = Get<uint64_t>(p + 4);
    const uint32_t size = Get<uint32_t>(p + 12);
    const uint64_t checksum = Get<uint64_t>(p + 16);
    // The sizes must match exactly, so a cut-off file and one with bytes added both fail: 132
    // bytes in all must declare 100.
    if (size != file.size() - kHeaderSize) {
        why = fmt::format("{} bytes of mesh data where the header says {}", file.size() - kHeaderSize, size);
        return false;
    }
    std::vector<unsigned char> body(file.begin() + static_cast<std::ptrdiff_t>(kHeaderSize), file.end());
    Fnv sum;
    sum.Vec(body);
    if (sum.h != checksum) {
        why = "checksum mismatch";
        return false;
    }
    if (!CheckTile(body.data(), body.size(), why)) return false;
    fingerprint = print;
    tile = std::move(body);
    return true;
}

// Detour trusts a tile's counts and indices; everything it will follow is checked here first.
bool NavMeshBake::CheckTile(const unsigned char* data, size_t size, std::string& why) {
    if (size < sizeof(dtMeshHeader)) {
        why = "mesh data shorter than its header";
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        why = "not Detour mesh data of this version";
        return false;
    }
    // Negative counts are refused before they are turned into size_t, where they would become
    // huge. There must be one detail mesh per polygon because the loop below reads detail i for
    // polygon i.
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount, h.bvNodeCount};
    if (std::any_of(std::begin(counts), std::end(counts), [](int c) { return c < 0 || c > (1 << 24); }) || h.offMeshConCount != 0 ||
        h.polyCount == 0 || h.vertCount > 0xffff || h.detailMeshCount != h.polyCount) {
        why = "impossible counts in the mesh header";
        return false;
    }
    const auto near = [](const float* v) { return std::fabs(v[0]) <= kMaxReach && std::fabs(v[1]) <= kMaxReach && std::fabs(v[2]) <= kMaxReach; };
    // The mesh must have some width in x and z, but its height may be zero, as on level ground.
    if (!Finite3(h.bmin) || !Finite3(h.bmax) || !near(h.bmin) || !near(h.bmax) || !(h.bmax[0] > h.bmin[0]) || !(h.bmax[2] > h.bmin[2]) ||
        !(h.bmax[1] >= h.bmin[1]) || !std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb)) {
        why = "impossible bounds in the mesh header";
        return false;
    }
    // Detour quantises query boxes into the tree's 16-bit cells.
    if (h.bvNodeCount > 0 && (!(h.bvQuantFactor > 0) || h.bvQuantFactor * (h.bmax[0] - h.bmin[0]) > 65535.0f ||
                              h.bvQuantFactor * (h.bmax[1] - h.bmin[1]) > 65535.0f || h.bvQuantFactor * (h.bmax[2] - h.bmin[2]) > 65535.0f)) {
        why = "impossible bounding volume scale in the mesh header";
        return false;
    }
    const auto n = [](int c) { return static_cast<size_t>(c); };
    // The sections in the order Detour lays them out, each padded to four bytes. Off-mesh
    // connections would come last, but their count was required to be zero. As the total must
    // equal the size exactly, reads below that stay within the counts also stay within the buffer.
    const size_t oVerts = Align4(sizeof(dtMeshHeader));
    const size_t oPolys = oVerts + Align4(sizeof(float) * 3 * n(h.vertCount));
    const size_t oLinks = oPolys + Align4(sizeof(dtPoly) * n(h.polyCount));
    const size_t oDMesh = oLinks + Align4(sizeof(dtLink) * n(h.maxLinkCount));
    const size_t oDVerts = oDMesh + Align4(sizeof(dtPolyDetail) * n(h.detailMeshCount));
    const size_t oDTris = oDVerts + Align4(sizeof(float) * 3 * n(h.detailVertCount));
    const size_t oBv = oDTris + Align4(4 * n(h.detailTriCount));
    const size_t end = oBv + Align4(sizeof(dtBVNode) * n(h.bvNodeCount));
    if (end != size) {
        why = fmt::format("mesh data of {} bytes where its counts need {}", size, end);
        return false;
    }
    const auto allInside = [&](size_t offset, int count) {
        for (int i = 0; i < count; ++i) {
            float v[3];
            std::memcpy(v, data + offset + sizeof(v) * n(i), sizeof(v));
            for (int k = 0; k < 3; ++k)
                if (!(v[k] >= h.bmin[k] - kBoundsSlack && v[k] <= h.bmax[k] + kBoundsSlack)) return false;  // NaN fails too
        }
        return true;
    };
    if (!allInside(oVerts, h.vertCount) || !allInside(oDVerts, h.detailVertCount)) {
        why = "a vertex lies outside the mesh's bounds";
        return false;
    }
    // Detour threads a free list through the links and writes the last one when it adds the tile; the
    // bake makes one per polygon edge at least.
    size_t edges = 0;
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, data + oPolys + sizeof(dtPoly) * n(i), sizeof(poly));
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON || poly.getType() != DT_POLYTYPE_GROUND) {
            why = fmt::format("polygon {} is malformed", i);
            return false;
        }
        edges += poly.vertCount;
        for (int j = 0; j < poly.vertCount; ++j) {
            // Zero means no neighbour, the DT_EXT_LINK bit marks a side on the tile's border, and
            // otherwise the value is the neighbour's index plus one. With 10 polygons, 10 names
            // the last one and 11 is refused.
            const unsigned short nei = poly.neis[j];
            if (poly.verts[j] >= h.vertCount || (!(nei & DT_EXT_LINK) && nei > h.polyCount)) {
                why = fmt::format("polygon {} points outside the mesh", i);
                return false;
            }
        }
        dtPolyDetail dm;
        std::memcpy(&dm, data + oDMesh + sizeof(dtPolyDetail) * n(i), sizeof(dm));
        // Added up as size_t, since a base near the 32-bit limit could wrap round and look small.
        if (size_t(dm.vertBase) + dm.vertCount > n(h.detailVertCount) || size_t(dm.triBase) + dm.triCount > n(h.detailTriCount)) {
            why = fmt::format("detail of polygon {} points outside the mesh", i);
            return false;
        }
        // The nearest point on a polygon is looked for along the detail triangles' edges on its rim;
        // Detour takes for granted that there is one.
        constexpr unsigned char kAnyRimEdge = DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 | DT_DETAIL_EDGE_BOUNDARY << 4;
        bool rim = false;
        for (int t = 0; t < dm.triCount; ++t) {
            // Three corner indices and a byte of edge flags. Indices below the polygon's vertex
            // count mean its own corners and later ones its detail vertices: with 4 corners and 2
            // detail vertices, 0 to 5 are valid.
            const unsigned char* tri = data + oDTris + 4 * (size_t(dm.triBase) + n(t));
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + dm.vertCount) {
                    why = fmt::format("detail of polygon {} points outside the mesh", i);
                    return false;
                }
            // The flag byte has two bits per edge, so the mask is 1 + 4 + 16 = 21; one rim edge in
            // any triangle is enough.
            rim = rim || (tri[3] & kAnyRimEdge) != 0;
        }
        if (!rim) {
            why = fmt::format("detail of polygon {} has no triangle on its rim", i);
            return false;
        }
    }
    if (n(h.maxLinkCount) < edges) {
        why = fmt::format("{} links for {} polygon edges", h.maxLinkCount, edges);
        return false;
    }
    // Detour walks from polygon to polygon across shared edges (rays, paths, the crowd's shortcuts)
    // and takes each polygon for convex: a neighbour that does not share the edge back, or a polygon
    // that folds over itself, can send such a walk round in a circle for ever.
    const auto poly = [&](int i) {
        dtPoly p;
        std::memcpy(&p, data + oPolys + sizeof(dtPoly) * n(i), sizeof(p));
        return p;
    };
    const auto vertex = [&](unsigned short v) {
        std::array<float, 3> out;
        std::memcpy(out.data(), data + oVerts + sizeof(float) * 3 * n(v), sizeof(float) * 3);
        return out;
    };
    const float extent = std::max(h.bmax[0] - h.bmin[0], h.bmax[2] - h.bmin[2]);
    // Scales with the mesh so that rounding in large coordinates is not taken for a bend: 100 m
    // across gives 0.01, a triangle of 0.005 m².
    const float flat = 1e-6f * extent * extent;  // twice the area below which three corners count as in line
    // A second pass, because it follows indices into other polygons, and those must all have been
    // checked first.
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly p = poly(i);
        const int nv = p.vertCount;
        int turns = 0;
        for (int j = 0; j < nv; ++j) {
            const auto a = vertex(p.verts[j]), b = vertex(p.verts[(j + 1) % nv]), c = vertex(p.verts[(j + 2) % nv]);
            const float cross = (b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]);
            const int turn = cross > flat ? 1 : cross < -flat ? -1 : 0;
            // The first real corner sets the direction and the later ones must turn the same way.
            // Either direction is accepted, and corners in line are passed over.
            if (turn != 0 && turns != 0 && turn != turns) {
                why = fmt::format("polygon {} is not convex", i);
                return false;
            }
            if (turn != 0) turns = turn;
            const unsigned short nei = p.neis[j];
            if (nei == 0 || (nei & DT_EXT_LINK)) continue;
            const dtPoly q = poly(nei - 1);
            bool back = false;
            // The neighbour must hold the same edge with its ends swapped and name this polygon in
            // return. If polygon 4 stores 8, polygon 7 must store 5 on that edge.
            for (int m = 0; m < q.vertCount && !back; ++m)
                back = q.neis[m] == i + 1 && q.verts[m] == p.verts[(j + 1) % nv] && q.verts[(m + 1) % q.vertCount] == p.verts[j];
            if (!back || nei - 1 == i) {
                why = fmt::format("polygon {} and its neighbour {} do not share the edge between them", i, nei - 1);
                return false;
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, data + oBv + sizeof(dtBVNode) * n(i), sizeof(node));
        // A node with an index from zero up is a leaf naming a polygon. A negative one says how
        // far to jump when its box is missed: node 3 holding -5 goes on at 8, which with 8 nodes
        // ends the walk. Jumps only lead forward, and the lower limit keeps the subtraction from
        // overflowing.
        const bool ok = node.i >= 0 ? node.i < h.polyCount : (node.i > -(1 << 24) && i - node.i <= h.bvNodeCount);
        if (!ok) {
            why = "the bounding volume tree points outside the mesh";
            return false;
        }
    }
    return true;
}

}  // namespace engine
