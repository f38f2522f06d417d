// The health bar mesh: two quads split at the hit point ratio, coloured by side.
#include "units/Hud.h"
#include "UnitTestSupport.h"

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"

using namespace engine;

namespace {

// Checks the health bar as eight vertices in two quads that meet at a movable split: vertices 0 to
// 3 are the grey lost part, 4 to 7 the part left, in the colour of the side. Two tests build a Hud
// directly on a plain owner object; the last lets a unit make its own through ReduceHp.
class HudTest : public fmtest::UnitTest {};

TEST_F(HudTest, SplitFollowsTheRatioClampedToTheBar) {
    GameObject* owner = GameObject::Create("Owner");
    struct Case {
        // The split is 0.5 minus the ratio held between 0 and 1: 0.25 gives 0.25, and 1.3 counts
        // as 1 and gives -0.5. The coloured part is therefore as wide as the ratio.
        float ratio, split;
    } cases[] = {{1, -0.5f}, {1.3f, -0.5f}, {0.5f, 0}, {0.25f, 0.25f}, {0, 0.5f}, {-2, 0.5f}};
    for (const Case& c : cases) {
        Hud h(c.ratio, &owner->transform(), 2.5f, true);
        const auto& v = h.Vertices();
        EXPECT_FLOAT_EQ(v[1].x, c.split) << c.ratio;
        // The edge between the quads exists twice, once in each colour, so both copies have to
        // move together or a gap or overlap appears.
        EXPECT_EQ(v[1], v[4]);
        EXPECT_EQ(v[3], v[6]);
        EXPECT_EQ(v[0], Vector3(-0.5f, 0.1f, 0));
        EXPECT_EQ(v[7], Vector3(0.5f, -0.1f, 0));
        // The mesh holds what the bar computed.
        const Mesh* m = h.hudObject()->GetComponent<MeshFilter>()->sharedMesh.get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->vertices()[1], v[1]);
        EXPECT_EQ(m->triangles().size(), 12u);
        // Another ratio moves the split in the mesh too.
        h.UpdateHud(0.75f);
        // `v` refers to the bar's own vertices, so it shows the new split without being fetched
        // again: 0.5 - 0.75.
        EXPECT_FLOAT_EQ(v[1].x, -0.25f) << c.ratio;
        EXPECT_EQ(m->vertices()[1], v[1]) << c.ratio;
        EXPECT_EQ(m->vertices()[4], v[1]) << c.ratio;
    }
}

TEST_F(HudTest, ColoursAndPlacementBySide) {
    GameObject* owner = GameObject::Create("Owner");
    Hud enemy(1, &owner->transform(), 2.5f, true);
    Hud knight(1, &owner->transform(), 1.5f, false);
    EXPECT_EQ(enemy.Colors()[0], Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(enemy.Colors()[5], Color(1, 0, 0, 1));
    EXPECT_EQ(knight.Colors()[3], Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(knight.Colors()[7], Color(0, 1, 0, 1));
    // The first six indices use vertices 0 to 3 and the last six 4 to 7, so no triangle blends the
    // two colours.
    EXPECT_EQ(enemy.Triangles(), (std::array<std::int32_t, 12>{0, 3, 1, 0, 2, 3, 4, 7, 5, 4, 6, 7}));
    EXPECT_EQ(enemy.hudObject()->name(), "hpBar");
    EXPECT_EQ(enemy.hudTransform()->parent(), &owner->transform());
    // The height passed to the constructor becomes the local y above the owner.
    EXPECT_EQ(knight.hudTransform()->localPosition(), Vector3(0, 1.5f, 0));
    enemy.HideHp();
    EXPECT_FALSE(enemy.hudObject()->activeSelf());
    enemy.ShowHp();
    EXPECT_TRUE(enemy.hudObject()->activeSelf());
    knight.FlipHpBar();
    EXPECT_NEAR(knight.hudTransform()->forward().z, -1, 1e-5f);
}

TEST_F(HudTest, UnitMakesItsBarOnFirstDamageAndTurnsItToTheCamera) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().setPosition({0, 10, -10});
    SoldierController* u = Unit(Stats(true, 40), {0, 0, 0});
    EXPECT_EQ(u->hpBar(), nullptr);
    u->ReduceHp(10);
    ASSERT_NE(u->hpBar(), nullptr);
    // 10 of 40 points are lost, so the ratio is 0.75 and the split has moved a quarter of the bar
    // from its left end.
    EXPECT_FLOAT_EQ(u->hpBar()->Vertices()[1].x, -0.5f + 0.25f);
    Step();
    const Vector3 toCam = glm::normalize(Vector3(0, 10, -10) - u->hpBar()->hudTransform()->position());
    // Both are unit vectors, so 0.999 allows an angle of about 2.5 degrees.
    EXPECT_GT(glm::dot(u->hpBar()->hudTransform()->forward(), toCam), 0.999f);
    // Destroyed with its unit.
    Ref<GameObject> bar = u->hpBar()->hudObject();
    GameObject::Destroy(u->gameObject());
    Step();
    EXPECT_FALSE(bar);
}

}  // namespace
