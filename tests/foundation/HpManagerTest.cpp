// The three-layer health bar: full at Init and hidden, the top layer jumping to the hit points,
// the trailing layer following over half a second, and the test scene that drives it.
#include "foundation/HpManager.h"
#include "foundation/MeshItem.h"
#include "platform/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineTest.h"

#include "app/HpBarDemo.h"

using tolvane::HpManager;
using tolvane::MeshItem;

namespace {

// Builds the layers by hand and judges the bar by the mesh it draws, not by the values it stores.
class HpManagerTest : public fmtest::EngineTest {
protected:
    // The filter and renderer are added first, so they are already on the object when MeshItem
    // arrives.
    MeshItem* Layer(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name, &parent->transform());
        go->AddComponent<engine::MeshFilter>();
        go->AddComponent<engine::MeshRenderer>();
        return go->AddComponent<MeshItem>();
    }
    // The quad runs bottom left, top left, top right, bottom right, so vertices 2 and 3 form the
    // right edge and must share one x. That x is -1 + 2 * hp / max: with a maximum of 200, 100
    // gives 0 and 20 gives -0.8.
    static float Edge(MeshItem* m) {
        const auto& v = m->GetComponent<engine::MeshFilter>()->mesh()->vertices();
        EXPECT_EQ(v.size(), 4u);
        EXPECT_FLOAT_EQ(v[2].x, v[3].x);
        return v[2].x;
    }
};

TEST_F(HpManagerTest, TopJumpsMiddleTrailsOverHalfASecond) {
    auto* root = engine::GameObject::Create("Bar");
    auto* hp = root->AddComponent<HpManager>();
    hp->hpbottom = Layer(root, "Bottom");
    hp->hpMiddle = Layer(root, "Middle");
    hp->hpTop = Layer(root, "Top");
    hp->Init(200);
    EXPECT_FALSE(root->activeSelf()) << "hidden until shown";
    const auto& mesh = *hp->hpTop->GetComponent<engine::MeshFilter>()->mesh();
    EXPECT_EQ(mesh.vertices(), (std::vector<engine::Vector3>{{-1, -0.1f, 0}, {-1, 0.1f, 0}, {1, 0.1f, 0}, {1, -0.1f, 0}}));
    EXPECT_EQ(mesh.triangles(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.uv(), (std::vector<engine::Vector2>{{0, 0}, {0, 0.25f}, {0.5f, 0.25f}, {0.5f, 0}}));
    EXPECT_FLOAT_EQ(hp->hpTop->barLength(), 2);
    root->SetActive(true);
    Step();

    hp->OnModifyHp(100);
    EXPECT_FLOAT_EQ(Edge(hp->hpTop.Get()), 0) << "half of the hit points: the edge in the middle at once";
    // No frame has passed since the hit, so the trailing layer has not moved yet.
    EXPECT_FLOAT_EQ(Edge(hp->hpMiddle.Get()), 1);
    StepSeconds(0.25f);
    // Half of the half second covers half the way from 1 to 0. One frame moves the edge by about
    // 0.033, so the tolerance allows for a frame more or less.
    EXPECT_NEAR(Edge(hp->hpMiddle.Get()), 0.5f, 0.05f);
    StepSeconds(0.3f);
    // At 0.55 s the trail is over and must rest exactly on its target, not run past it.
    EXPECT_FLOAT_EQ(Edge(hp->hpMiddle.Get()), 0);
    EXPECT_FALSE(hp->hpMiddle->isLerping());
    EXPECT_FLOAT_EQ(Edge(hp->hpbottom.Get()), 1) << "the background stays whole";

    // Hit points at or below zero change nothing.
    hp->OnModifyHp(0);
    hp->OnModifyHp(-30);
    // 40 frames are about 0.67 s, longer than a whole trail, so a delayed movement would show as
    // well.
    Step(40);
    EXPECT_FLOAT_EQ(Edge(hp->hpTop.Get()), 0);
    EXPECT_FLOAT_EQ(Edge(hp->hpMiddle.Get()), 0);

    // Another hit while the trailing layer is still moving: it goes on from where it is.
    hp->OnModifyHp(50);
    StepSeconds(0.25f);
    hp->OnModifyHp(20);
    EXPECT_FLOAT_EQ(Edge(hp->hpTop.Get()), -0.8f);
    const float from = Edge(hp->hpMiddle.Get());
    // The trail was on its way from 0 to -0.5 when the second hit came. An edge strictly between
    // the two shows that it neither snapped to the old target nor went back to its start.
    EXPECT_GT(from, -0.5f);
    EXPECT_LT(from, 0.0f);
    // More than a full half second, counted from the second hit.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(Edge(hp->hpMiddle.Get()), -0.8f);
}

TEST_F(HpManagerTest, TestSceneShowsBarsThatLoseHitPoints) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("HpBarDemo"));
    Step(2);
    auto* demo = engine::GameObject::Find("Demo")->GetComponent<HpBarDemo>();
    ASSERT_EQ(demo->bars().size(), 3u);
    std::vector<float> edges;
    for (const auto& b : demo->bars()) {
        ASSERT_TRUE(b.manager);
        EXPECT_TRUE(b.manager->gameObject()->activeInHierarchy());
        EXPECT_FLOAT_EQ(b.manager->hpTop->rightEdge(), 1);
    }
    StepSeconds(2);
    for (const auto& b : demo->bars()) {
        EXPECT_LT(b.manager->hpTop->rightEdge(), 1);
        // The small margin only absorbs float rounding once both edges have met.
        EXPECT_LE(b.manager->hpTop->rightEdge(), b.manager->hpMiddle->rightEdge() + 1e-4f) << "the trailing layer is never ahead";
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
