// Baked navigation meshes: a scene loads its baked file when it was baked from the scene as it
// stands, and bakes at load (saying why) when the file is missing, stale or damaged; a damaged file
// is refused before Detour reads it. The crowd grows when full without disturbing anyone in it.
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBake.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "support/EngineTest.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <fstream>
#include <functional>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Runs the real scene loader and nav mesh against a temporary content and data tree that the
// fixture builds and deletes around each test. The first test captures the bytes a bake yields,
// damages copies of them and reloads the scene from each, checking the mesh's source, the log and
// the ground. The other two build their ground in code, then compare Detour's own state before and
// after the crowd grows or an obstacle moves. The nav mesh is reached through static calls and
// outlives a scene, so teardown clears it explicitly.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [30, 1, 30]}, {"type": "NavMeshSurface"}]},
  {"name": "Rock", "layer": "Wall", "position": [0, 1, 0],
   "components": [{"type": "BoxCollider", "size": [4, 2, 4]}]}
]})";

class NavMeshBakeTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's directory;
        // the removal below clears what an earlier process with the same id may have left.
        mRoot = fs::temp_directory_path() / ("fm-navbake-" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "content/Scenes");
        fs::create_directories(mRoot / "data/Scenes");
        std::ofstream(mRoot / "content/Scenes/Field.json") << kScene;
        Paths::Init(mRoot / "save", (mRoot / "content").string(), (mRoot / "data").string());
    }
    void TearDown() override {
        EngineTest::TearDown();
        NavMesh::Clear();
        // With an error_code the removal reports failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }
    /// The file the build would bake for the Field scene.
    std::vector<unsigned char> BakeFieldFile() {
        std::vector<unsigned char> file;
        // The lambda writes to a local by reference, so it must be unregistered before this
        // function returns. The Step comes before that removal, so a load that completes during
        // the frame is still caught.
        const int cb = SceneManager::AddSceneLoaded([&](const Scene&) { file = NavMeshBake::SceneFile(); });
        // EXPECT rather than ASSERT, because ASSERT needs a void function. A failed load leaves
        // the result empty, which the caller's size check then stops on.
        EXPECT_TRUE(SceneManager::LoadScene("Field"));
        Step();
        SceneManager::RemoveCallback(cb);
        return file;
    }
    void WriteBaked(const std::vector<unsigned char>& bytes) {
        // Truncating matters because the cases differ in length: a shorter file must not keep the
        // tail of the last one. The stream closes at the end of the function, so the bytes are
        // written out before the scene is loaded.
        std::ofstream out(mRoot / "data/Scenes/Field.navmesh", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path mRoot;
};

// The file with its tile data changed and the checksum made right again: only the tile checks see it.
std::vector<unsigned char> Reencoded(const std::vector<unsigned char>& file, const std::function<void(std::vector<unsigned char>&)>& edit) {
    uint64_t print = 0;
    std::vector<unsigned char> tile;
    std::string why;
    EXPECT_TRUE(NavMeshBake::DecodeFile(file, print, tile, why)) << why;
    edit(tile);
    // The fingerprint is passed through unchanged, so the file still matches the scene and is not
    // set aside as stale before its tile is examined.
    return NavMeshBake::EncodeFile(print, tile);
}

dtMeshHeader& Header(std::vector<unsigned char>& tile) { return *reinterpret_cast<dtMeshHeader*>(tile.data()); }
// Where each array of Detour's tile data starts, in the order Detour lays them out.
struct TileLayout {
    explicit TileLayout(std::vector<unsigned char>& tile) {
        const dtMeshHeader& h = Header(tile);
        const auto align = [](size_t n) { return (n + 3) & ~size_t(3); };
        verts = tile.data() + align(sizeof(dtMeshHeader));
        polys = verts + align(12 * size_t(h.vertCount));
        unsigned char* links = polys + align(sizeof(dtPoly) * size_t(h.polyCount));
        details = links + align(sizeof(dtLink) * size_t(h.maxLinkCount));
        unsigned char* detailVerts = details + align(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
        detailTris = detailVerts + align(12 * size_t(h.detailVertCount));
    }
    float* Vertex(int i) const { return reinterpret_cast<float*>(verts) + 3 * i; }
    dtPoly& Poly(int i) const { return reinterpret_cast<dtPoly*>(polys)[i]; }
    dtPolyDetail& Detail(int i) const { return reinterpret_cast<dtPolyDetail*>(details)[i]; }
    unsigned char* Tri(int i) const { return detailTris + 4 * i; }
    unsigned char *verts, *polys, *details, *detailTris;
};
dtPoly& FirstPoly(std::vector<unsigned char>& tile) { return TileLayout(tile).Poly(0); }
// Every detail triangle of the first polygon loses its edge flags: none lies on the polygon's rim.
void NoRimEdges(std::vector<unsigned char>& tile) {
    const TileLayout l(tile);
    const dtPolyDetail& d = l.Detail(0);
    for (int t = 0; t < d.triCount; ++t) l.Tri(int(d.triBase) + t)[3] = 0;
}

TEST_F(NavMeshBakeTest, SceneLoadsItsBakedFileOrBakesAndSaysWhy) {
    const std::vector<unsigned char> good = BakeFieldFile();
    ASSERT_GT(good.size(), 100u);
    std::vector<unsigned char> otherScene = good;
    otherScene[12] ^= 0x01;  // fingerprint byte: baked from something else
    std::vector<unsigned char> flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    const struct {
        const char* name;
        std::vector<unsigned char> file;
        NavMeshSource source;
        const char* said;  // nullptr: nothing at warning level or above
    } cases[] = {
        {"good", good, NavMeshSource::Loaded, nullptr},
        {"stale", otherScene, NavMeshSource::Baked, nullptr},
        {"empty", {}, NavMeshSource::Baked, "not a baked navigation mesh"},
        {"truncated", {good.begin(), good.end() - 9}, NavMeshSource::Baked, "bytes of mesh data where the header says"},
        {"bit flipped", flipped, NavMeshSource::Baked, "checksum mismatch"},
        {"other version", [&] { auto f = good; f[8] = 9; return f; }(), NavMeshSource::Baked, "format version 9"},
        {"counts lie", Reencoded(good, [](auto& t) { Header(t).polyCount += 1; }), NavMeshSource::Baked, "impossible counts"},
        {"size lies", Reencoded(good, [](auto& t) { Header(t).maxLinkCount += 7; }), NavMeshSource::Baked, "where its counts need"},
        {"vertex outside", Reencoded(good, [](auto& t) { FirstPoly(t).verts[1] = 0xfff0; }), NavMeshSource::Baked, "points outside the mesh"},
        {"neighbour outside", Reencoded(good, [](auto& t) { FirstPoly(t).neis[0] = 0x7ff0; }), NavMeshSource::Baked, "points outside the mesh"},
        {"bounds not a number", Reencoded(good, [](auto& t) { Header(t).bmin[0] = std::numeric_limits<float>::quiet_NaN(); }),
         NavMeshSource::Baked, "impossible bounds"},
        // Detour's nearest-point query follows a polygon's detail triangles and their rim edges
        // without checking there are any, and its distances overflow far from the bounds.
        {"detail without triangles", Reencoded(good, [](auto& t) { for (int i = 0; i < Header(t).polyCount; ++i) TileLayout(t).Detail(i).triCount = 0; }), NavMeshSource::Baked,
         "detail of polygon 0 has no triangle on its rim"},
        {"detail without rim", Reencoded(good, NoRimEdges), NavMeshSource::Baked, "detail of polygon 0 has no triangle on its rim"},
        {"vertex far away", Reencoded(good, [](auto& t) { TileLayout(t).Vertex(0)[0] = 3e38f; }), NavMeshSource::Baked,
         "a vertex lies outside the mesh's bounds"},
        {"bounds far away", Reencoded(good, [](auto& t) { Header(t).bmax[0] = 1e30f; }), NavMeshSource::Baked, "impossible bounds"},
        // A walk across shared edges (a ray, the crowd's shortcuts) must not come round for ever.
        {"neighbour not sharing back", Reencoded(good, [](auto& t) { FirstPoly(t).neis[0] = 1; }), NavMeshSource::Baked,
         "do not share the edge between them"},
        {"polygon folded", Reencoded(good, [](auto& t) { std::swap(FirstPoly(t).verts[0], FirstPoly(t).verts[1]); }), NavMeshSource::Baked,
         "polygon 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBaked(c.file);
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadScene("Field"));
        Step();
        EXPECT_EQ(NavMesh::Source(), c.source);
        if (c.said) {
            EXPECT_TRUE(log.Contains(c.said));
            EXPECT_TRUE(log.Contains("damaged"));
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
        } else {
            EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        }
        // Either way the ground is walkable and the rock is not.
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition({8, 0, 8}, hit, 0.5f));
        EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 1.0f));
    }
    // Without a file the scene bakes quietly.
    fs::remove(mRoot / "data/Scenes/Field.navmesh");
    ASSERT_TRUE(SceneManager::LoadScene("Field"));
    Step();
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Baked);
}

TEST_F(NavMeshBakeTest, FullCrowdGrowsAndEveryoneWalksOnUndisturbed) {
    GameObject* ground = GameObject::Create("Ground");
    ground->setLayer(Layers::Ground);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
    ASSERT_TRUE(NavMesh::Build());
    const int first = NavMesh::CrowdCapacity();
    ASSERT_GT(first, 0);
    std::vector<NavMeshAgent*> agents;
    auto add = [&](float x, float z) {
        GameObject* go = GameObject::Create("Walker");
        // Placed before the agent component is added, so the agent starts from its own spot rather
        // than the origin.
        go->transform().setPosition({x, 0, z});
        agents.push_back(go->AddComponent<NavMeshAgent>());
        return agents.back();
    };
    for (int i = 0; i < first; ++i) {
        // Rows of eight, 2.5 apart: agent 9 gets column 1, row 1 and stands at (-21.5, -21.5). The
        // integer division is intended. Everyone gets the same offset of 26, so the destinations
        // keep the grid's spacing.
        const float x = -24.0f + 2.5f * static_cast<float>(i % 8), z = -24.0f + 2.5f * static_cast<float>(i / 8);
        add(x, z)->SetDestination({x + 26, 0, z + 26});
    }
    Step(20);  // paths planned, everyone under way

    // Snapshot of the crowd as it is, then one more agent than it holds.
    struct Snapshot {
        std::vector<float> pos, vel;
        int targetState, corners;
        std::vector<dtPolyRef> path;
        // Compares floats exactly, with no tolerance: growth has to carry the state over, not
        // arrive at something close.
        bool operator==(const Snapshot&) const = default;
    };
    auto snap = [](const dtCrowdAgent* ag) {
        // Copies the values out of the crowd's own arrays, so a snapshot stays valid after that
        // crowd is replaced.
        return Snapshot{{ag->npos, ag->npos + 3}, {ag->vel, ag->vel + 3}, ag->targetState, ag->ncorners,
                        {ag->corridor.getPath(), ag->corridor.getPath() + ag->corridor.getPathCount()}};
    };
    // Kept for its address, to show below that a different crowd object took over.
    const dtCrowd* crowd = NavMesh::detourCrowd();
    std::vector<Snapshot> before;
    for (int i = 0; i < first; ++i) {
        // Every slot has to be active, or the next agent would find a free one and nothing would
        // grow. A valid target means there is a planned path to lose.
        ASSERT_TRUE(NavMesh::detourCrowd()->getAgent(i)->active);
        ASSERT_EQ(NavMesh::detourCrowd()->getAgent(i)->targetState, DT_CROWDAGENT_TARGET_VALID);
        before.push_back(snap(NavMesh::detourCrowd()->getAgent(i)));
    }
    // No Step may come between the snapshots and the comparison; any difference is then due to the
    // growth and not to a frame of walking.
    add(26, -26);
    EXPECT_EQ(NavMesh::CrowdCapacity(), 2 * first);
    ASSERT_NE(NavMesh::detourCrowd(), crowd);
    // Looks agents up by their old index, so this also checks that they kept their slots.
    for (int i = 0; i < first; ++i) EXPECT_TRUE(snap(NavMesh::detourCrowd()->getAgent(i)) == before[static_cast<size_t>(i)]) << "agent " << i;
    EXPECT_EQ(NavMesh::ActiveAgentCount(), first + 1);
    // The diagonal is about 36.8 units, so arriving in time takes an average of roughly 1.5 units
    // a second.
    StepSeconds(25);
    for (int i = 0; i < first; ++i) EXPECT_LT(agents[static_cast<size_t>(i)]->remainingDistance(), 1.0f) << i;
}

}  // namespace

namespace {

TEST_F(NavMeshBakeTest, MovingCarvingObstacleRebakesOnlyTheTilesAroundIt) {
    GameObject* ground = GameObject::Create("Ground");
    ground->setLayer(Layers::Ground);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
    GameObject* rock = GameObject::Create("Rock");
    rock->transform().setPosition({-20, 1, -20});
    auto* obstacle = rock->AddComponent<NavMeshObstacle>();
    obstacle->size = {2, 2, 2};
    obstacle->carve = true;
    ASSERT_TRUE(NavMesh::Build());
    ASSERT_TRUE(NavMesh::IsTiled());  // carving may change the mesh: it is baked in tiles
    const dtNavMesh* mesh = NavMesh::detourMesh();
    // The grid is five by five, so (4, 4) is the corner farthest from the rock. Detour changes a
    // tile's salt when it is removed, so an equal reference later shows that this tile was left
    // alone.
    const dtTileRef farTile = mesh->getTileRefAt(4, 4, 0);
    ASSERT_NE(farTile, 0u);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({-20, 0, -20}, hit, 0.5f));

    // An agent walking through where the rock goes next.
    NavMeshAgent* walker = GameObject::Create("Walker")->AddComponent<NavMeshAgent>();
    walker->transform().setPosition({-20, 0, -4});
    Step();
    walker->SetDestination({-20, 0, -26});
    // Read after the first build and Step, so the difference counts just the tiles the move
    // causes.
    const int before = NavMesh::TilesRebaked();
    // Moves 7 units along the walker's line. Both footprints need work: the old one filled in, the
    // new one cut out.
    rock->transform().setPosition({-20, 1, -13});
    Step();
    EXPECT_EQ(NavMesh::detourMesh(), mesh);  // the same mesh, not a new bake
    EXPECT_GE(NavMesh::TilesRebaked() - before, 1);
    EXPECT_LE(NavMesh::TilesRebaked() - before, 4);  // of 25
    EXPECT_EQ(mesh->getTileRefAt(4, 4, 0), farTile);
    EXPECT_TRUE(NavMesh::SamplePosition({-20, 0, -20}, hit, 0.2f));   // the old hole is ground again
    EXPECT_FALSE(NavMesh::SamplePosition({-20, 0, -13}, hit, 0.5f));  // the new one cut
    // Larger than any distance from the rock to a point on this ground, so the first sample
    // replaces it.
    float closest = 100;
    for (int i = 0; i < 600; ++i) {
        Step();
        closest = std::min(closest, std::hypot(walker->transform().position().x + 20, walker->transform().position().z + 13));
    }
    // The box reaches 1 unit from its centre, so 1.2 means the walker's centre kept clear of its
    // faces. The distance check below rules out a walker that merely stopped short.
    EXPECT_GT(closest, 1.2f);  // went round the rock's new place
    EXPECT_LT(walker->remainingDistance(), 0.3f);
}

}  // namespace
