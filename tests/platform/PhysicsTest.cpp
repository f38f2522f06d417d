// Ray casts: nearest hit, layer masks, distance limits, transforms and the camera's screen rays.
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PlaneCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class PhysicsTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ground = GameObject::Create("Ground");
        ground->setLayer(Layers::Ground);
        ground->transform().setPosition({0, -0.5f, 0});
        auto* box = ground->AddComponent<BoxCollider>();
        box->size = {100, 1, 100};
        groundBox = box;
    }
    GameObject* ground = nullptr;
    BoxCollider* groundBox = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(PhysicsTest, RayDownHitsTheGroundUnderThePoint) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::RaycastDown({3, 10, -4}, hit, 100, Layers::GetMask({"Ground"})));
    ExpectNear(hit.point, {3, 0, -4});
    ExpectNear(hit.normal, Vec3::up);
    EXPECT_FLOAT_EQ(hit.distance, 10);
    EXPECT_EQ(hit.gameObject, ground);
    EXPECT_EQ(hit.collider, groundBox);
    EXPECT_EQ(hit.transform(), &ground->transform());
    // The direction need not be unit length; the distance is still in metres.
    ASSERT_TRUE(Physics::Raycast({3, 10, -4}, {0, -5, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 10);
    // Off the edge of the ground, and from inside the box, nothing is hit.
    EXPECT_FALSE(Physics::RaycastDown({60, 10, 0}, hit));
    EXPECT_FALSE(Physics::RaycastDown({0, -0.25f, 0}, hit));
}

TEST_F(PhysicsTest, MasksDistanceAndActivityDecideWhatIsHit) {
    // A death area above the ground: the nearest hit among the masked layers wins.
    GameObject* death = GameObject::Create("Death");
    death->setLayer(Layers::DeathArea);
    death->transform().setPosition({0, 2, 0});
    auto* plane = death->AddComponent<PlaneCollider>();
    plane->size = {20, 20};

    const int groundMask = Layers::GetMask({"Ground"}), deathMask = Layers::GetMask({"DeathArea"});
    struct Case {
        const char* what;
        int mask;
        float maxDistance;
        std::function<void()> change;
        bool hits;
        float distance;
    };
    const std::vector<Case> cases = {
        {"both layers: the nearer death area", groundMask | deathMask, 100, [] {}, true, 8},
        {"ground only", groundMask, 100, [] {}, true, 10},
        {"death area only", deathMask, 100, [] {}, true, 8},
        {"a layer nobody is on", Layers::GetMask({"Wall"}), 100, [] {}, false, 0},
        {"too short for the ground", groundMask, 9.9f, [] {}, false, 0},
        {"just long enough", groundMask, 10.0f, [] {}, true, 10},
        {"death area switched off: the ground", groundMask | deathMask, 100, [&] { death->SetActive(false); }, true, 10},
        {"ground collider disabled too", groundMask | deathMask, 100, [&] { groundBox->setEnabled(false); }, false, 0},
        {"both back on", groundMask | deathMask, 100, [&] {
             death->SetActive(true);
             groundBox->setEnabled(true);
         }, true, 8},
    };
    for (const auto& c : cases) {
        c.change();
        RaycastHit hit;
        EXPECT_EQ(Physics::RaycastDown({1, 10, 1}, hit, c.maxDistance, c.mask), c.hits) << c.what;
        if (c.hits) {
            EXPECT_FLOAT_EQ(hit.distance, c.distance) << c.what;
        }
    }
    // Destroyed objects leave the scene's colliders.
    GameObject::Destroy(death);
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::RaycastDown({1, 10, 1}, hit, 100, groundMask | deathMask));
    EXPECT_EQ(hit.gameObject, ground);
    const auto all = Physics::RaycastAll(Ray{{1, 10, 1}, Vec3::down});
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(PhysicsTest, CollidersFollowParentRotationAndScale) {
    // A 1 × 4 × 1 box turned 90° about X lies along Z; the scale (2, 1, 3) widens it to
    // x ∈ [-1, 1], z ∈ [-2, 2], y ∈ [-1.5, 1.5]; the parent moves it 10 m along X.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().setPosition({10, 0, 0});
    GameObject* wall = GameObject::Create("Wall", &parent->transform());
    wall->setLayer(Layers::Wall);
    wall->transform().setLocalRotation(Quat::Euler(90, 0, 0));
    wall->transform().setLocalScale({2, 1, 3});
    wall->AddComponent<BoxCollider>()->size = {1, 4, 1};
    const int wallMask = Layers::GetMask({"Wall"});

    RaycastHit hit;
    ASSERT_TRUE(Physics::RaycastDown({10.9f, 10, 1.9f}, hit, 100, wallMask));
    ExpectNear(hit.point, {10.9f, 1.5f, 1.9f});
    ExpectNear(hit.normal, Vec3::up);
    EXPECT_FALSE(Physics::RaycastDown({10, 10, 2.1f}, hit, 100, wallMask));
    EXPECT_FALSE(Physics::RaycastDown({11.1f, 10, 0}, hit, 100, wallMask));
    // From the side the normal faces the ray.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::right, hit, 100, wallMask));
    EXPECT_NEAR(hit.point.x, 9, 1e-4f);
    ExpectNear(hit.normal, Vec3::left);
    // Moving the parent moves the collider.
    parent->transform().setPosition({20, 0, 0});
    EXPECT_FALSE(Physics::RaycastDown({10.9f, 10, 1.9f}, hit, 100, wallMask));
    EXPECT_TRUE(Physics::RaycastDown({20.9f, 10, 1.9f}, hit, 100, wallMask));
}

TEST_F(PhysicsTest, MeshCollidersFromCodeAndFromPrimitives) {
    ground->SetActive(false);
    // A ramp triangle rising along +X: y = x / 2 over x ∈ [0, 4].
    GameObject* ramp = GameObject::Create("Ramp");
    auto* mesh = ramp->AddComponent<MeshCollider>();
    mesh->SetTriangles({{0, 0, -2}, {4, 2, 0}, {0, 0, 2}, {99, 99, 99}}, {0, 1, 2, 0, 1, 7});
    EXPECT_EQ(mesh->triangleCount(), 1u);  // the triangle with a bad index is dropped
    RaycastHit hit;
    ASSERT_TRUE(Physics::RaycastDown({2, 10, 0}, hit));
    ExpectNear(hit.point, {2, 1, 0});
    EXPECT_GT(hit.normal.y, 0.8f);
    EXPECT_LT(hit.normal.x, 0.0f);
    // Hit from below too: the normal turns to the ray.
    ASSERT_TRUE(Physics::Raycast({2, -5, 0}, Vec3::up, hit));
    EXPECT_LT(hit.normal.y, 0.0f);
    ramp->SetActive(false);

    // Primitives named in a file, scaled by the object.
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().setPosition({0, 1, 0});
    floor->transform().setLocalScale({2, 1, 2});
    floor->AddComponent<MeshCollider>()->primitive = "plane";  // 10 × 10, scaled to 20 × 20
    ASSERT_TRUE(Physics::RaycastDown({9.5f, 10, -9.5f}, hit));
    ExpectNear(hit.point, {9.5f, 1, -9.5f});
    EXPECT_FALSE(Physics::RaycastDown({10.5f, 10, 0}, hit));
    floor->SetActive(false);

    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<MeshCollider>()->primitive = "box";
    ASSERT_TRUE(Physics::Raycast({-5, 0.2f, 0.1f}, Vec3::right, hit));
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-4f);
    ExpectNear(hit.normal, Vec3::left);

    GameObject* bad = GameObject::Create("Bad");
    bad->AddComponent<MeshCollider>()->primitive = "teapot";
    EXPECT_TRUE(Physics::Raycast({-5, 0.2f, 0.1f}, Vec3::right, hit));
    EXPECT_TRUE(log.Contains("unknown primitive \"teapot\""));
}

TEST_F(PhysicsTest, CameraRayThroughTheScreenFindsTheGround) {
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().setPosition({5, 20, -3});
    camGo->transform().setRotation(Quat::Euler(90, 0, 0));  // looking straight down
    auto* cam = camGo->AddComponent<Camera>();
    RaycastHit hit;
    const Vector2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(centre), hit, 100, Layers::GetMask({"Ground"})));
    ExpectNear(hit.point, {5, 0, -3}, 1e-3f);
    EXPECT_LE(hit.distance, 20.001f);  // the ray starts at the near plane
}

}  // namespace
