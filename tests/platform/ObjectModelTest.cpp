// Lifecycle order, deferred destruction, weak references, activation and copying of object trees.
#include "support/EngineTest.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/PrefabLoader.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Each Recorder hook appends "label.Hook" to this shared log, and the tests compare the whole
// list, so a missing, extra or misplaced call fails. Tests build object trees, advance frames with
// Step or StepSeconds, and clear the log between phases so that each comparison covers one phase.
std::vector<std::string> gCalls;

// The label is read when a hook runs, not when the component is added, so renaming a recorder
// changes only its later entries.
class Recorder : public Behaviour {
    ENGINE_COMPONENT(Recorder)
public:
    std::string label = "r";
    Ref<GameObject> target;
    // These names are also the keys that the JSON in the tests below uses, so renaming one here
    // breaks those templates.
    static void Fields(FieldList<Recorder>& f) {
        f.Add("label", &Recorder::label, "name used in the call log");
        f.Add("target", &Recorder::target, "some other object");
    }

protected:
    void Awake() override { gCalls.push_back(label + ".Awake"); }
    void OnEnable() override { gCalls.push_back(label + ".OnEnable"); }
    void Start() override { gCalls.push_back(label + ".Start"); }
    void Update() override { gCalls.push_back(label + ".Update"); }
    void LateUpdate() override { gCalls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { gCalls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(label + ".OnDestroy"); }
};

/// A unit-like component: a designer field, a kept value with its own copy rule, and play state.
class Sword : public Behaviour {
    ENGINE_COMPONENT(Sword)
public:
    int damage = 1;
    std::shared_ptr<std::string> engraving;  // set by code; each copy gets its own
    int swings = 0;                          // play state: never copied
    static void Fields(FieldList<Sword>& f) {
        // Keep carries a value that has no name or help text here. Assigning the pointer itself
        // would leave both swords sharing one string; a null engraving stays null in the copy.
        f.Add("damage", &Sword::damage, "hit points per blow").Keep(&Sword::engraving, [](Sword& copy, const Sword& original) {
            if (original.engraving) copy.engraving = std::make_shared<std::string>(*original.engraving);
        });
    }
};

class ObjectModelTest : public fmtest::EngineTest {
protected:
    // The log is a global that outlives a single test, so entries from an earlier one must go
    // before anything is compared. Registration lets templates name "Recorder" as a type.
    void SetUp() override {
        EngineTest::SetUp();
        gCalls.clear();
        ComponentRegistry::Register<Recorder>();
    }
};
}  // namespace

TEST_F(ObjectModelTest, LifecycleRunsInOrderAcrossFrames) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>()->label = "a";  // Awake and OnEnable ran with the default label
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    gCalls.clear();
    // Start waits for the first frame, by which time the new label is in place; hence "a.Start"
    // although the log began with "r.Awake".
    Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    gCalls.clear();
    Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
    gCalls.clear();
    GameObject::Destroy(go);
    EXPECT_TRUE(gCalls.empty()) << "destruction waits for the end of the frame";
    Step();
    // The doomed object still gets a full frame of updates, and only then is it disabled and
    // destroyed, in that order.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectModelTest, ReferencesGoAbsentWhenTheFrameEnds) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    Ref<GameObject> rp(parent), rc(child);
    Ref<Recorder> rr(child->AddComponent<Recorder>());
    // Only the parent is destroyed; the references to the child and to the child's component test
    // that the whole subtree goes with it.
    GameObject::Destroy(parent);
    EXPECT_TRUE(rp && rc && rr) << "still there until the frame ends";
    Step();
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc) << "children go with their parent";
    EXPECT_FALSE(rr);
    // A new object reusing the freed slot must not revive the old reference.
    GameObject* other = GameObject::Create("other");
    EXPECT_FALSE(rp);
    // A reference to the new object holds, so the false result above comes from the old reference
    // being stale, not from the slot being empty.
    EXPECT_TRUE(Ref<GameObject>(other));
}

TEST_F(ObjectModelTest, DelayedDestroyUsesGameTime) {
    Ref<GameObject> r(GameObject::Create("x"));
    // The delay is used up in steps: 0.4 s leaves 0.1 s, the paused second takes nothing, and the
    // last 0.2 s brings the total to 0.6 s, past the limit.
    GameObject::Destroy(r.Get(), 0.5f);
    StepSeconds(0.4f);
    EXPECT_TRUE(r);
    Time::setTimeScale(0);
    StepSeconds(1.0f);
    EXPECT_TRUE(r) << "paused game time does not advance the delay";
    Time::setTimeScale(1);
    StepSeconds(0.2f);
    EXPECT_FALSE(r);
}

TEST_F(ObjectModelTest, ActivationFollowsTheHierarchy) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", &parent->transform());
    // Awake is held back here, so the label is set before any hook runs and the log later reads
    // "c.Awake", not "r.Awake".
    child->AddComponent<Recorder>()->label = "c";
    EXPECT_TRUE(gCalls.empty()) << "no Awake while inactive in the hierarchy";
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // Both hooks run inside SetActive itself, with no Step needed.
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    gCalls.clear();
    parent->SetActive(false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"}));
    gCalls.clear();
    // The child was switched off again before any frame ran, so its pending Start must not fire
    // either.
    Step();
    EXPECT_TRUE(gCalls.empty()) << "inactive behaviours neither start nor update";
}

TEST_F(ObjectModelTest, InstantiateCopiesTheTreeAndRepointsInnerReferences) {
    // The target is a path from the object that holds the component, so "Body/Head" means the
    // grandchild of Unit.
    const auto j = nlohmann::json::parse(R"({
        "name": "Unit", "tag": "Knight", "layer": "Ground", "scale": 2,
        "components": [{"type": "Recorder", "label": "root", "target": "Body/Head"}],
        "children": [{"name": "Body", "position": [0, 1, 0],
                      "children": [{"name": "Head", "position": [0, 0.5, 0]}]}]
    })");
    LogCapture cap;
    GameObject* tpl = PrefabLoader::BuildTemplate(j, "unit.json");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    EXPECT_TRUE(gCalls.empty()) << "templates never run hooks";
    GameObject* a = GameObject::Instantiate(tpl, Vector3(5, 0, 0), Quat::Identity());
    GameObject* b = GameObject::Instantiate(tpl);
    auto* ra = a->GetComponent<Recorder>();
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->label, "root");
    EXPECT_EQ(a->tag(), "Knight");
    EXPECT_EQ(a->layer(), Layers::Ground);
    ASSERT_TRUE(ra->target);
    // The target must be the Head inside this copy; a reference still pointing at the template's
    // Head would fail here.
    EXPECT_EQ(ra->target.Get(), a->transform().Find("Body/Head")->gameObject());
    EXPECT_NE(b->GetComponent<Recorder>()->target.Get(), ra->target.Get());
    const Vector3 head = ra->target->transform().position();
    EXPECT_NEAR(head.x, 5, 1e-5);
    // Body adds 1 × 2 and Head adds 0.5 × 2, giving 3; the position passed to Instantiate moves
    // the root but leaves its scale of 2.
    EXPECT_NEAR(head.y, 3, 1e-5) << "scale 2 applies to the children's offsets";
    // Fields are copied before Awake, so the entries say "root" and not the default "r". The first
    // pair belongs to a, the second to b.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "root.Awake", "root.OnEnable"}));
}

TEST_F(ObjectModelTest, UnknownComponentOrFieldIsNamedWithTheFile) {
    // Three separate mistakes: a type nobody registered, a key Recorder does not list, and a
    // number where label needs a string.
    const auto j = nlohmann::json::parse(R"({"name": "X", "components": [{"type": "Nope"}, {"type": "Recorder", "colour": 3, "label": 4}]})");
    LogCapture cap;
    GameObject* tpl = PrefabLoader::BuildTemplate(j, "bad.json");
    ASSERT_NE(tpl, nullptr) << "the rest of the file still loads";
    EXPECT_TRUE(cap.Contains("bad.json: unknown component 'Nope'"));
    EXPECT_TRUE(cap.Contains("bad.json: unknown field 'colour'"));
    EXPECT_TRUE(cap.Contains("bad.json: field 'label'"));
    // Bad fields are reported but do not cost the object its component.
    EXPECT_NE(tpl->GetComponent<Recorder>(), nullptr);
}

TEST_F(ObjectModelTest, TransformKeepsWorldPlacementWhenReparented) {
    GameObject* a = GameObject::Create("a");
    a->transform().setPosition({10, 0, 0});
    a->transform().setLocalEulerAngles({0, 90, 0});
    GameObject* b = GameObject::Create("b");
    b->transform().setPosition({10, 0, 5});
    // The true argument keeps the world placement, so the local values must be recomputed against
    // the new parent.
    b->transform().SetParent(&a->transform(), true);
    const Vector3 p = b->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // Heading 90 turns forward (+Z) towards +X, so local +Z of a points along world +X.
    EXPECT_NEAR(a->transform().forward().x, 1, 1e-5);
    const Vector3 local = b->transform().localPosition();
    EXPECT_NEAR(local.z, 0, 1e-4);
    // The world offset from a to b is (0, 0, 5). With a turned 90, its local +X points along world
    // -Z, so that offset becomes local x = -5.
    EXPECT_NEAR(local.x, -5, 1e-4);
    b->transform().LookAt({10, 0, 0});
    EXPECT_NEAR(b->transform().forward().z, -1, 1e-5);
}

// World matrices are kept between changes: every way of moving a transform, or one above it,
// shows in its descendants at once, exactly as working the chain out afresh gives.
TEST_F(ObjectModelTest, WorldPlacementFollowsEveryChangeAbove) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", &a->transform());
    GameObject* c = GameObject::Create("c", &b->transform());
    GameObject* other = GameObject::Create("other");
    other->transform().setPosition({0, 7, 0});
    b->transform().setLocalPosition({1, 0, 0});
    // The offset from b matters: with c at b's origin, rotating b would not move it and a stale
    // matrix would go unnoticed.
    c->transform().setLocalPosition({0, 0, 2});
    Transform& ta = a->transform();
    Transform& tb = b->transform();
    Transform& tc = c->transform();
    // Walks from the transform up to the root, putting each parent's matrix on the left, then maps
    // the origin. It reads local values only, so it cannot repeat a mistake in the kept matrices.
    auto fresh = [](const Transform& t) {
        Matrix4 m(1.0f);
        for (const Transform* p = &t; p; p = p->parent())
            m = glm::translate(Matrix4(1.0f), p->localPosition()) * glm::mat4_cast(p->localRotation()) * glm::scale(Matrix4(1.0f), p->localScale()) * m;
        return Vector3(m * Vector4(0, 0, 0, 1));
    };
    // The changes build on one another, so their order matters. After the first, c is at 3 + 1 = 4
    // along X and 2 along Z; the move back under a relies on the reparenting before it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"local position above", [&] { ta.setLocalPosition({3, 0, 0}); }},
        {"world position above", [&] { tb.setPosition({0, 0, 4}); }},
        {"local rotation above", [&] { ta.setLocalRotation(Quat::Euler(0, 90, 0)); }},
        {"world rotation above", [&] { tb.setRotation(Quat::Euler(0, -45, 0)); }},
        {"euler angles above", [&] { ta.setLocalEulerAngles({0, 30, 0}); }},
        {"rotate above", [&] { tb.Rotate({0, 15, 0}); }},
        {"scale above", [&] { ta.setLocalScale({2, 2, 2}); }},
        {"new parent above", [&] { tb.SetParent(&other->transform(), false); }},
        {"back, keeping the place", [&] { tb.SetParent(&ta, true); }},
        {"itself", [&] { tc.setLocalPosition({0, 1, 2}); }},
    };
    for (const auto& [what, change] : changes) {
        (void)tc.position();  // worked out before the change
        change();
        // No Step comes between the change and this read, because the new place must show at once.
        const Vector3 got = tc.position(), want = fresh(tc);
        EXPECT_NEAR(got.x, want.x, 1e-4) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4) << what;
        EXPECT_NEAR(got.z, want.z, 1e-4) << what;
    }
}

TEST_F(ObjectModelTest, TheFieldTableDecidesWhatACopyTakes) {
    ComponentRegistry::Register<Sword>();
    GameObject* live = GameObject::Create("Knight");
    auto* sword = live->AddComponent<Sword>();
    sword->damage = 7;
    sword->engraving = std::make_shared<std::string>("Ash");
    sword->swings = 12;
    // The enabled flag is not in Sword's table, yet the copy is expected to carry it.
    sword->setEnabled(false);
    auto* copy = GameObject::Instantiate(live)->GetComponent<Sword>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->damage, 7);
    EXPECT_EQ(copy->swings, 0) << "state outside the table starts afresh";
    EXPECT_FALSE(copy->enabled());
    ASSERT_TRUE(copy->engraving);
    EXPECT_EQ(*copy->engraving, "Ash");
    // Comparing shared pointers compares addresses, so equal text in two separate strings passes.
    EXPECT_NE(copy->engraving, sword->engraving) << "the kept value's own copy function ran";
}
