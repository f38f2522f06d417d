// Cameras, primitives and materials without a GL context: the maths and state the game relies on.
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Screen.h"
#include "support/EngineTest.h"

#include <cmath>
#include <functional>
#include <utility>

namespace {

using namespace engine;

// Checks camera projection, primitive meshes, materials and particle emission by their computed
// results, without drawing anything. The fixture fixes the screen at 540 by 960, which makes (270,
// 480) the centre that the camera tests compare against. Cameras come from one helper that places
// and turns them before adding the component. Particle time is advanced by hand in steps of a
// sixtieth of a second, so those results do not depend on the clock.
class RenderSceneTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(540, 960);
    }
    Camera* MakeCamera(Vector3 pos, Vector3 euler) {
        GameObject* go = GameObject::Create("Cam");
        go->setTag("MainCamera");
        go->transform().setPosition(pos);
        go->transform().setEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(RenderSceneTest, CameraSeesAlongForwardWithRightAndUpOnScreen) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), cam);
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    // The z of a screen point is the distance in front of the camera in world units: from -10 to 0
    // is 10. It turns negative behind the camera.
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 270) << "world +X is screen right for a camera looking along +Z";
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, 480) << "screen y grows upward";
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";

    // Turned to look along +X (heading 90): world -Z is now on the right.
    cam->transform().setEulerAngles({0, 90, 0});
    // Moving back to x = -10 puts the tested point in front of the turned camera.
    cam->transform().setPosition({-10, 0, 0});
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, -1}).x, 270);
}

// A camera keeps its last matrices while nothing they come from changes: every such change is seen.
TEST_F(RenderSceneTest, ACamerasMatricesFollowEveryChangeOfWhatTheyComeFrom) {
    Camera* cam = MakeCamera({0, 2, -10}, {10, 0, 0});
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"moved", [&] { cam->transform().setPosition({1, 2, -9}); }},
        {"turned", [&] { cam->transform().setEulerAngles({12, 5, 0}); }},
        {"parent moved", [&] {
             GameObject* rig = GameObject::Create("Rig");
             cam->transform().SetParent(&rig->transform(), true);
             rig->transform().setPosition({0, 1, 0});
         }},
        {"field of view", [&] { cam->fieldOfView = 45; }},
        {"near plane", [&] { cam->nearClipPlane = 1; }},
        {"far plane", [&] { cam->farClipPlane = 50; }},
        {"keeps width", [&] { cam->keepWidthBelowAspect = 0.7f; }},
        {"viewport", [&] { cam->rect = {0, 0, 0.5f, 1}; }},
        {"screen", [&] { Screen::SetSize(1280, 720); }},
        {"orthographic", [&] { cam->orthographic = true; }},
        {"orthographic size", [&] { cam->orthographicSize = 8; }},
    };
    for (const auto& [what, change] : changes) {
        const Matrix4 before = cam->viewProjectionMatrix();
        change();
        GameObject* fresh = GameObject::Create("Fresh");
        fresh->transform().setPosition(cam->transform().position());
        fresh->transform().setRotation(cam->transform().rotation());
        Camera* cold = fresh->AddComponent<Camera>();
        cold->fieldOfView = cam->fieldOfView, cold->nearClipPlane = cam->nearClipPlane, cold->farClipPlane = cam->farClipPlane;
        cold->orthographic = cam->orthographic, cold->orthographicSize = cam->orthographicSize;
        cold->keepWidthBelowAspect = cam->keepWidthBelowAspect, cold->rect = cam->rect;
        EXPECT_TRUE(cam->viewProjectionMatrix() == cold->viewProjectionMatrix()) << what;
        EXPECT_FALSE(cam->viewProjectionMatrix() == before) << what;
        GameObject::Destroy(fresh);
    }
}

TEST_F(RenderSceneTest, ScreenPointsAndRaysRoundTrip) {
    Camera* cam = MakeCamera({3, 8, -6}, {40, 20, 0});
    struct Case {
        Vector3 world;
    } cases[] = {{{0, 0, 0}}, {{2, 1, 4}}, {{-3, 0.5f, 2}}, {{5, 2, -1}}};
    for (const auto& c : cases) {
        const Vector3 s = cam->WorldToScreenPoint(c.world);
        // The depth kept in s.z is what lets a two-dimensional screen position lead back to a
        // single world point.
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, c.world), 0, 1e-3) << c.world.x << "," << c.world.y << "," << c.world.z;
        // The ray through the point's pixel passes through the point.
        const Ray r = cam->ScreenPointToRay(Vector2(s));
        // Projecting onto the ray gives its point nearest to c.world, so the distance checked
        // below is how far the ray misses. This holds only for a unit direction.
        const float t = glm::dot(c.world - r.origin, r.direction);
        EXPECT_NEAR(glm::distance(r.GetPoint(t), c.world), 0, 1e-3);
    }
    const Ray mid = cam->ScreenPointToRay(Vector2(270, 480));
    EXPECT_NEAR(glm::dot(mid.direction, cam->transform().forward()), 1, 1e-5);
}

// A camera that keeps its portrait width: what sits at the side edges of a 9:16 view stays at the
// edges of a taller one, a wider view keeps the vertical field (and sees more at the sides), and
// screen points still round-trip through the widened field.
TEST_F(RenderSceneTest, ACameraKeepsItsPortraitWidthOnTallerViewsAndItsHeightOnWiderOnes) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->fieldOfView = 50;
    cam->keepWidthBelowAspect = 9.0f / 16.0f;
    const Vector3 side = cam->ScreenToWorldPoint({540, 480, 10});  // right edge, middle height
    const Vector3 top = cam->ScreenToWorldPoint({270, 960, 10});   // top edge, middle
    struct Case {
        int w, h;
        bool sameSide, sameTop;
    };
    for (const Case c : {Case{540, 960, true, true}, Case{540, 1300, true, false}, Case{1280, 720, false, true}}) {
        Screen::SetSize(c.w, c.h);
        const Vector3 s = cam->WorldToScreenPoint(side), t = cam->WorldToScreenPoint(top);
        EXPECT_EQ(std::fabs(s.x - static_cast<float>(c.w)) < 0.5f, c.sameSide) << c.w << " x " << c.h << ": the side point at x " << s.x;
        EXPECT_EQ(std::fabs(t.y - static_cast<float>(c.h)) < 0.5f, c.sameTop) << c.w << " x " << c.h << ": the top point at y " << t.y;
        EXPECT_NEAR(glm::distance(cam->ScreenToWorldPoint(s), side), 0, 1e-3);
    }
    // On a taller view the side point stays at the edge while the top one moves inside the view.
    Screen::SetSize(540, 1300);
    EXPECT_LT(cam->WorldToScreenPoint(top).y, 1300.0f);
    // Without the setting a taller view keeps the vertical field and cuts the sides.
    cam->keepWidthBelowAspect = 0;
    EXPECT_GT(cam->WorldToScreenPoint(side).x, 541.0f);
}

TEST_F(RenderSceneTest, PrimitivesFaceOutward) {
    // Every front face winds so its normal points away from the solid's centre; a wrong one
    // would be culled and show a hole.
    for (const char* name : {"box", "cylinder", "sphere", "cone"}) {
        auto m = Mesh::Primitive(name);
        ASSERT_TRUE(m) << name;
        const auto& v = m->vertices();
        const auto& t = m->triangles();
        ASSERT_FALSE(t.empty()) << name;
        int inward = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            // The normal is left unnormalised because only its sign against the centroid matters.
            // Using the centroid as the outward direction works for convex solids centred on the
            // origin.
            const Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            const Vector3 mid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
            if (glm::dot(n, mid) < 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << name;
        // Extents are half sizes, so 0.5 means a height of 1.
        EXPECT_NEAR(m->boundsExtents().y, 0.5f, 1e-4) << name << " is one unit tall";
    }
    EXPECT_EQ(Mesh::Primitive("teapot"), nullptr);
}

TEST_F(RenderSceneTest, OwnMaterialParametersStayOnTheirRenderer) {
    GameObject* a = GameObject::Create("A");
    auto* ra = a->AddComponent<MeshRenderer>();
    ra->meshName = "box";
    ra->material()->SetFloat("_R", 2.5f);
    ra->material()->SetFloat("_Center", 0.75f);
    EXPECT_FLOAT_EQ(ra->material()->GetFloat("_R"), 2.5f);
    EXPECT_FLOAT_EQ(ra->material()->GetFloat("_Unset"), 0.0f);
    EXPECT_FLOAT_EQ(Material::DefaultLit()->GetFloat("_R"), 0.0f) << "the shared default is untouched";

    // The copy is made after both values are set, so it must carry _Center over, yet a later
    // change to its _R must not reach the source.
    GameObject* b = GameObject::Instantiate(a);
    auto* rb = b->GetComponent<MeshRenderer>();
    rb->material()->SetFloat("_R", 9.0f);
    EXPECT_FLOAT_EQ(ra->material()->GetFloat("_R"), 2.5f) << "a copy's material is its own";
    EXPECT_FLOAT_EQ(rb->material()->GetFloat("_Center"), 0.75f);
}

TEST_F(RenderSceneTest, CodeBuiltMeshDropsBadTrianglesAndTracksChanges) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // Read after SetVertices, so the difference checked below can only come from SetTriangles.
    const auto v0 = m.version();
    // Only vertices 0 to 2 exist: 0, 1, 2 stays, 0, 1, 7 goes, and the final 2 has no partners,
    // which leaves three indices.
    m.SetTriangles(std::vector<int>{0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(m.triangles().size(), 3u) << "the triangle with index 7 and the loose index are dropped";
    EXPECT_NE(m.version(), v0);
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 3u);
    // The edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0, -1).
    EXPECT_NEAR(m.normals()[0].z, -1, 1e-5) << "winding (0,1,2) faces -Z";
}

TEST_F(RenderSceneTest, ParticleEmitterCycles) {
    GameObject* go = GameObject::Create("FX");
    auto* e = go->AddComponent<ParticleEmitter>();
    e->playOnAwake = false;
    e->duration = 0.5f;
    e->emissionRate = 20;
    e->startLifetime = 0.25f;
    e->Play();
    // Thirty steps make 0.5 s, the full duration. A particle born near the end lives 0.25 s, or 15
    // steps, so the 20 steps that follow outlast it.
    for (int i = 0; i < 30; ++i) e->Simulate(1.0f / 60);  // the whole cycle
    EXPECT_FALSE(e->isEmitting());
    EXPECT_TRUE(e->isPlaying()) << "the last particles are still alive";
    for (int i = 0; i < 20; ++i) e->Simulate(1.0f / 60);
    EXPECT_FALSE(e->isPlaying());

    e->loop = true;
    e->Play();
    // Two seconds is four durations, so an emitter that ignored loop would have stopped by now.
    for (int i = 0; i < 120; ++i) e->Simulate(1.0f / 60);
    EXPECT_TRUE(e->isEmitting());
    // 20 per second with a quarter second of life: about 5 alive.
    EXPECT_NEAR(e->particleCount(), 5, 1);
    // Passing true also removes the living particles; otherwise isPlaying would stay true until
    // they expired.
    e->Stop(true);
    EXPECT_FALSE(e->isPlaying());
}

}  // namespace
