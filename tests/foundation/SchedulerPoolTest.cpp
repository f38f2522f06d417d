// Delayed and conditional calls, singletons and the object pool across frames and scene changes.
#include "support/EngineTest.h"

#include "foundation/GameCoroutine.h"
#include "foundation/ObjectPool.h"
#include "foundation/Singleton.h"
#include "platform/World.h"

using namespace engine;
using tolvane::GameCoroutine;
using tolvane::ObjectPool;

namespace {
class SchedulerPoolTest : public fmtest::EngineTest {};

struct Counter : tolvane::Singleton<Counter> {
    int made = ++constructed;
    static inline int constructed = 0;
};
}  // namespace

TEST_F(SchedulerPoolTest, ZeroDelayRunsInsideTheCall) {
    int runs = 0;
    const auto h = GameCoroutine::DelayedCall([&] { ++runs; }, 0.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(h);
    GameCoroutine::CancelCall(h);  // harmless
}

TEST_F(SchedulerPoolTest, DelayedCallFollowsGameTimeAndSurvivesSceneChanges) {
    int runs = 0;
    GameCoroutine::DelayedCall([&] { ++runs; }, 0.5f);
    StepSeconds(0.3f);
    Time::setTimeScale(0);
    StepSeconds(2.0f);
    EXPECT_EQ(runs, 0) << "frozen while the time scale is 0";
    Time::setTimeScale(1);
    const int old = SceneManager::GetActiveScene().handle;
    SceneManager::CreateScene("Next");
    World::DestroyScene(old);
    StepSeconds(0.25f);
    EXPECT_EQ(runs, 1);
    StepSeconds(1.0f);
    EXPECT_EQ(runs, 1) << "runs once";
}

TEST_F(SchedulerPoolTest, CancelledAndConditionalCalls) {
    int cancelled = 0, waited = 0;
    bool ready = false;
    const auto h = GameCoroutine::DelayedCall([&] { ++cancelled; }, 0.1f);
    GameCoroutine::WaitCallUntil([&] { return ready; }, [&] { ++waited; });
    GameCoroutine::CancelCall(h);
    Step(30);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(waited, 0);
    ready = true;
    Step();
    EXPECT_EQ(waited, 1);
    Step(5);
    EXPECT_EQ(waited, 1);
}

TEST_F(SchedulerPoolTest, SingletonIsMadeOnceOnFirstUse) {
    Counter& a = Counter::Instance();
    Counter& b = Counter::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Counter::constructed, 1);
}

TEST_F(SchedulerPoolTest, PoolReusesLiveInstancesAndSkipsDestroyedOnes) {
    GameObject* tpl = World::NewObject("Spark", 0, true);
    GameObject* a = ObjectPool::GetObject(tpl, Vector3(1, 2, 3), Quat::Identity());
    ObjectPool::Destroy(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(ObjectPool::Instance().ParkedCount(tpl), 1u);
    GameObject* again = ObjectPool::GetObject(tpl);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeInHierarchy());
    ObjectPool::Destroy(again);
    GameObject::Destroy(again);  // destroyed by other means while parked
    Step();
    GameObject* fresh = ObjectPool::GetObject(tpl);
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
}

TEST_F(SchedulerPoolTest, ReturningAForeignObjectIsAnErrorAndChangesNothing) {
    GameObject* tpl = World::NewObject("Spark", 0, true);
    ObjectPool::GetObject(tpl);
    GameObject* stranger = GameObject::Create("stranger");
    ObjectPool::Destroy(stranger);
    EXPECT_TRUE(log.Contains("Unable to pool stranger (instance " + std::to_string(stranger->GetInstanceID()) + ")"));
    EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(SchedulerPoolTest, SceneChangeGivesAFreshPool) {
    GameObject* tpl = World::NewObject("Spark", 0, true);
    GameObject* a = ObjectPool::GetObject(tpl);
    ObjectPool::Destroy(a);
    Ref<ObjectPool> first(&ObjectPool::Instance());
    Ref<GameObject> parked(a);
    // Replace the scene: the pool object and what is parked under it go with it.
    const int old = SceneManager::GetActiveScene().handle;
    SceneManager::CreateScene("Next");
    World::DestroyScene(old);
    Step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(parked);
    EXPECT_NE(&ObjectPool::Instance(), nullptr);
    EXPECT_TRUE(GameObject::Find("Object Pool"));
}

// The same on a real scene load: the pool of the old scene and its parked objects go with the
// scene; the new scene gets its own pool, which hands out fresh instances.
TEST_F(SchedulerPoolTest, LoadingASceneFileGivesAFreshPool) {
    ASSERT_TRUE(SceneManager::LoadScene("HpBarDemo"));
    Step();
    GameObject* tpl = World::NewObject("Spark", 0, true);
    GameObject* a = ObjectPool::GetObject(tpl);
    ObjectPool::Destroy(a);
    Ref<ObjectPool> first(&ObjectPool::Instance());
    Ref<GameObject> parked(a);
    ASSERT_TRUE(SceneManager::LoadScene("LoadingScene"));
    Step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(parked);
    GameObject* b = ObjectPool::GetObject(tpl);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_TRUE(GameObject::Find("Object Pool"));
    EXPECT_TRUE(ObjectPool::Instance().gameObject()->activeInHierarchy());

    // A pool switched off is given up at the next scene unload, even when its object survives the
    // change: the next scene still gets a pool of its own.
    ObjectPool* kept = &ObjectPool::Instance();
    GameObject::DontDestroyOnLoad(kept->gameObject());
    kept->gameObject()->SetActive(false);
    ASSERT_TRUE(SceneManager::LoadScene("HpBarDemo"));
    Step();
    Ref<ObjectPool> keptRef(kept);
    ASSERT_TRUE(keptRef) << "its object was kept";
    EXPECT_NE(&ObjectPool::Instance(), kept);
}

