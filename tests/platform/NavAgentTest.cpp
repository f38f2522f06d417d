// Navigation: baking the ground with walls and obstacles, agents walking, stopping, avoiding
// each other, halting, switching off and on, and living through prefabs.
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/PrefabLoader.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "support/EngineTest.h"

#include <DetourCrowd.h>
#include <nlohmann/json.hpp>

#include <map>

using namespace engine;

namespace {

// Agents are walked over a baked mesh by stepping the engine, and the tests judge them by where
// they end up and how close they came to things on the way. Distances are taken in the horizontal
// plane, so small height differences do not count. The fixture supplies only the ground: a test
// places its walls, calls NavMesh::Build, and then creates its agents. The mesh is static state
// and is cleared after every test.
float XZ(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The crowd's record of an agent.
const dtCrowdAgent* CrowdAgentOf(const NavMeshAgent* a) {
    dtCrowd* crowd = NavMesh::detourCrowd();  // getAgent is not const in this Detour
    for (int k = 0; crowd && k < crowd->getAgentCount(); ++k)
        if (const dtCrowdAgent* ag = crowd->getAgent(k); ag->active && ag->params.userData == a) return ag;
    return nullptr;
}

class NavAgentTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* ground = GameObject::Create("Ground");
        ground->setLayer(Layers::Ground);
        // A box 1 high centred at -0.5 has its top at y = 0, the walking height used throughout.
        // It reaches from -20 to 20 on x and z.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    }
    void TearDown() override {
        EngineTest::TearDown();
        NavMesh::Clear();
    }
    // The position is set before the component is added, so the agent starts at that spot and not
    // at the origin.
    NavMeshAgent* Agent(const char* name, const Vector3& at, float speed = 3.5f) {
        GameObject* go = GameObject::Create(name);
        go->transform().setPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->speed = speed;
        return a;
    }
    // Must be called before NavMesh::Build for the wall to be cut out of the mesh.
    GameObject* Wall(const Vector3& at, const Vector3& size) {
        GameObject* go = GameObject::Create("Wall");
        go->setLayer(Layers::Wall);
        go->transform().setPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
};

TEST_F(NavAgentTest, BakesTheGroundAndCutsWallsOut) {
    Wall({0, 1.5f, 0}, {2, 3, 30});  // leaves 5 m gaps at both ends
    ASSERT_TRUE(NavMesh::Build());
    NavMeshHit hit;
    // The sample starts 3 above the ground and must come straight down to it, keeping x and z.
    ASSERT_TRUE(NavMesh::SamplePosition({5, 3, 5}, hit, 5));
    EXPECT_NEAR(hit.position.y, 0, 0.05f);
    EXPECT_NEAR(XZ(hit.position, {5, 0, 5}), 0, 0.01f);
    // The wall covers x from -1 to 1, so no walkable point lies within 0.5 of its middle.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f));  // inside the wall
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 30}, hit, 2));    // off the ground

    // A walk across the wall goes round its end: the path is much longer than the straight line.
    NavMeshAgent* a = Agent("A", {-5, 0, 0}, 6);
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    Step();
    EXPECT_FALSE(a->pathPending());
    // The straight line is 10. Round the end it is about 15.5 to the corner at (-1, 15), 2 across
    // and 15.5 back, some 33 in all, so 25 clearly tells the two apart.
    EXPECT_GT(a->remainingDistance(), 25.0f);
    float nearestToWall = 100;
    for (int i = 0; i < 600 && a->remainingDistance() > 0.1f; ++i) {
        Step();
        const Vector3 p = a->transform().position();
        // Only the stretch beside the wall counts. Beyond its ends the agent rightly crosses x =
        // 0, which would spoil the minimum.
        if (std::fabs(p.z) < 15) nearestToWall = std::min(nearestToWall, std::fabs(p.x));
    }
    EXPECT_LT(XZ(a->transform().position(), {5, 0, 0}), 0.2f);
    EXPECT_GT(nearestToWall, 1.0f);  // never through the wall

    // Nothing walkable: no mesh, agents are off it and say so.
    NavMesh::Clear();
    // The agent itself is still alive and enabled; only the mesh under it has gone.
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 5}));
    EXPECT_TRUE(log.Contains("SetDestination can only be called on an active agent"));
}

TEST_F(NavAgentTest, WalksToTheDestinationAndStopsAtTheStoppingDistance) {
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* a = Agent("A", {-10, 0, 0});
    a->stoppingDistance = 2;
    ASSERT_TRUE(a->SetDestination({10, 0, 0}));
    // SetDestination only asks for a path; it is ready after the next step.
    EXPECT_TRUE(a->pathPending());
    EXPECT_NEAR(a->remainingDistance(), 20, 0.2f);  // straight line while pending
    Step();
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    StepSeconds(1);
    EXPECT_GT(a->velocity().x, 2.0f);
    EXPECT_GT(a->transform().forward().x, 0.9f);  // turned to face the way it goes
    // 18 m at 3.5 m/s take a little over 5 s, so the 9 s in all leave time to come to rest.
    StepSeconds(8);
    const float d = XZ(a->transform().position(), {10, 0, 0});
    EXPECT_LE(d, 2.1f);
    EXPECT_GE(d, 1.7f);  // halted at the stopping distance, not at the point
    EXPECT_LE(a->remainingDistance(), 2.05f);
    EXPECT_LT(glm::length(a->velocity()), 0.01f);
    EXPECT_NEAR(a->transform().position().y, 0, 0.05f);  // height from the mesh
    // A new destination sets it going again.
    ASSERT_TRUE(a->SetDestination({8, 0, 8}));
    StepSeconds(5);
    EXPECT_LE(XZ(a->transform().position(), {8, 0, 8}), 2.1f);
}

TEST_F(NavAgentTest, AgentsMakeWayForEachOtherUnlessAvoidanceIsOff) {
    struct Case {
        ObstacleAvoidanceType type;
        bool keepApart;
    };
    for (const Case c : {Case{ObstacleAvoidanceType::HighQualityObstacleAvoidance, true}, Case{ObstacleAvoidanceType::MedQualityObstacleAvoidance, true},
                         Case{ObstacleAvoidanceType::NoObstacleAvoidance, false}}) {
        ASSERT_TRUE(NavMesh::Build());
        NavMeshAgent* a = Agent("A", {-8, 0, 0});
        // The small sideways offset keeps the two from meeting exactly head-on.
        NavMeshAgent* b = Agent("B", {8, 0, 0.05f});
        a->obstacleAvoidanceType = b->obstacleAvoidanceType = c.type;
        a->SetDestination({8, 0, 0});
        b->SetDestination({-8, 0, 0});
        float closest = 100;
        for (int i = 0; i < 600; ++i) {
            Step();
            closest = std::min(closest, XZ(a->transform().position(), b->transform().position()));
        }
        const int t = static_cast<int>(c.type);
        // The limit is a little under the sum of the radii, 1.0, to allow for a slight overlap.
        // Without avoidance the agents walk through each other.
        if (c.keepApart) EXPECT_GT(closest, 0.8f) << t;  // radii 0.5 + 0.5
        else EXPECT_LT(closest, 0.3f) << t;
        EXPECT_LT(XZ(a->transform().position(), {8, 0, 0}), 0.3f) << t;
        EXPECT_LT(XZ(b->transform().position(), {-8, 0, 0}), 0.3f) << t;
        GameObject::Destroy(a->gameObject());
        GameObject::Destroy(b->gameObject());
        // The count is read after a step, so that the destruction has taken effect. Leftover
        // agents would also disturb the next case.
        Step();
        EXPECT_EQ(NavMesh::ActiveAgentCount(), 0) << t;  // destroyed agents leave the crowd
    }
}

// Avoidance costs most of a crowd step, so the crowd asks it only of agents that walk towards
// something: not of one standing still (even while another comes at it), nor of one walking alone;
// the one on a course into another samples it every third step and still goes round.
TEST_F(NavAgentTest, OnlyAgentsOnACollisionCourseAvoid) {
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* walker = Agent("Walker", {-8, 0, 0});
    NavMeshAgent* standing = Agent("Standing", {0, 0, 0.1f});
    NavMeshAgent* alone = Agent("Alone", {-8, 0, 12});
    walker->SetDestination({8, 0, 0});
    alone->SetDestination({8, 0, 12});
    std::map<const NavMeshAgent*, int> avoided, lastAvoided;
    int tooSoon = 0;
    float closest = 100;
    constexpr int kSteps = 480;
    for (int i = 0; i < kSteps; ++i) {
        Step();
        dtCrowd* crowd = NavMesh::detourCrowd();  // getAgent is not const in this Detour
        for (int k = 0; k < crowd->getAgentCount(); ++k) {
            const dtCrowdAgent* ag = crowd->getAgent(k);
            if (!ag->active || !(ag->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE)) continue;
            const auto* who = static_cast<const NavMeshAgent*>(ag->params.userData);
            ++avoided[who];
            if (lastAvoided.contains(who) && lastAvoided[who] > i - 3) ++tooSoon;
            lastAvoided[who] = i;
        }
        closest = std::min(closest, XZ(walker->transform().position(), standing->transform().position()));
    }
    EXPECT_EQ(avoided[standing], 0);
    EXPECT_EQ(avoided[alone], 0);
    EXPECT_GT(avoided[walker], 10);
    EXPECT_EQ(tooSoon, 0);  // every third step at most
    EXPECT_GT(closest, 0.8f);                // radii 0.5 + 0.5
    EXPECT_LT(XZ(walker->transform().position(), {8, 0, 0}), 0.3f);
    EXPECT_LT(XZ(alone->transform().position(), {8, 0, 12}), 0.3f);
}

// A halted agent looks for neighbours only as far as the largest agent could touch it, yet a big
// one walking through its place still pushes it aside; walking again, it looks as far as before.
TEST_F(NavAgentTest, AHaltedAgentLooksOnlyForWhatCanTouchItAndIsStillPushed) {
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* standing = Agent("Standing", {0, 0, 0});
    standing->radius = 0.3f;
    standing->obstacleAvoidanceType = ObstacleAvoidanceType::MedQualityObstacleAvoidance;
    NavMeshAgent* big = Agent("Big", {-8, 0, 0.2f});
    big->radius = 1.2f;
    big->obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;  // goes straight through
    big->SetDestination({8, 0, 0.2f});
    float pushed = 0, widestRange = 0;
    for (int i = 0; i < 360; ++i) {
        Step();
        pushed = std::max(pushed, XZ(standing->transform().position(), {0, 0, 0}));
        widestRange = std::max(widestRange, CrowdAgentOf(standing)->params.collisionQueryRange);
    }
    EXPECT_GT(pushed, 0.5f);
    EXPECT_LE(widestRange, 0.3f + 1.2f + 1e-4f);
    EXPECT_GE(widestRange, 0.3f + 1.2f - 1e-4f);

    standing->SetDestination({0, 0, 10});
    Step();
    EXPECT_GT(CrowdAgentOf(standing)->params.collisionQueryRange, 3.0f);
}

// The crowd step turns an agent from the heading it has, also when the game turned it meanwhile.
TEST_F(NavAgentTest, TurningStartsFromTheHeadingTheObjectHasNow) {
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* a = Agent("A", {-8, 0, 0});
    a->angularSpeed = 60;  // one degree a step
    a->SetDestination({8, 0, 0});  // along +x: heading 90
    StepSeconds(3);
    auto heading = [&] {
        const Vector3 f = a->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    };
    EXPECT_NEAR(heading(), 90, 0.5f);
    a->transform().setRotation(Quat::Euler(0, 150, 0));  // the game faces it elsewhere
    Step();
    EXPECT_NEAR(heading(), 149, 0.1f);
    Step();
    EXPECT_NEAR(heading(), 148, 0.1f);
}

// The same destination asked again after the mesh changed is found on the new mesh.
TEST_F(NavAgentTest, ADestinationAskedAgainIsFoundOnTheMeshAsItIsNow) {
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* a = Agent("A", {-8, 0, 0});
    const Vector3 target(5, 0, 0);
    ASSERT_TRUE(a->SetDestination(target));
    EXPECT_LT(XZ(a->destination(), target), 0.05f);
    Wall({5, 1.5f, 0}, {4, 3, 4});  // stands on the point now
    ASSERT_TRUE(NavMesh::Build());
    ASSERT_TRUE(a->SetDestination(target));
    EXPECT_GT(XZ(a->destination(), target), 1.5f);  // on the ground beside the wall
}

TEST_F(NavAgentTest, StoppedAgentHaltsAndResumesItsPath) {
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* a = Agent("A", {-10, 0, 0});
    a->SetDestination({10, 0, 0});
    StepSeconds(1);
    a->isStopped = true;
    // One step lets the halt take hold before the position is noted.
    Step();
    const Vector3 held = a->transform().position();
    StepSeconds(1);
    EXPECT_LT(XZ(a->transform().position(), held), 0.01f);
    // Stopping keeps the path, so clearing the flag is enough to go on without a new destination.
    EXPECT_TRUE(a->hasPath());
    a->isStopped = false;
    StepSeconds(8);
    EXPECT_LT(XZ(a->transform().position(), {10, 0, 0}), 0.2f);
}

TEST_F(NavAgentTest, SwitchedOffAgentStaysWhereItIsPutAndComesBackThere) {
    ASSERT_TRUE(NavMesh::Build());
    NavMeshAgent* a = Agent("A", {-10, 0, 0});
    a->SetDestination({10, 0, 0});
    StepSeconds(1);
    a->setEnabled(false);
    EXPECT_EQ(NavMesh::ActiveAgentCount(), 0);
    EXPECT_FALSE(a->isOnNavMesh());
    // Flying, say: code moves the object while the agent is off; nothing pulls it back.
    a->transform().setPosition({0, 3, 5});
    StepSeconds(1);
    // Compared exactly: while the agent is off, nothing may write the position, not even to bring
    // the height back to the mesh.
    EXPECT_EQ(a->transform().position(), Vector3(0, 3, 5));
    // Back down to the ground first, so that the agent finds the mesh under it when switched on.
    a->transform().setPosition({0, 0, 5});
    a->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());  // the old path went with the switch-off
    StepSeconds(1);
    EXPECT_LT(XZ(a->transform().position(), {0, 0, 5}), 0.01f);
    a->SetDestination({0, 0, -5});
    StepSeconds(5);
    EXPECT_LT(XZ(a->transform().position(), {0, 0, -5}), 0.2f);

    // Moving the object while the agent is on, or warping, continues from the new place.
    a->SetDestination({10, 0, -5});
    a->transform().setPosition({-10, 0, -5});
    StepSeconds(1);
    // One second at 3.5 m/s gets from -10 to -6.5 at best. Had the move been ignored, x would be
    // above 0.
    EXPECT_LT(a->transform().position().x, -5.0f);
    EXPECT_TRUE(a->Warp({0, 0, 10}));
    // Unlike setting the position, a warp drops the path. The new place holds at once, without a
    // step.
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(XZ(a->transform().position(), {0, 0, 10}), 0.01f);
}

TEST_F(NavAgentTest, ObstaclesAreWalkedAroundOrCarvedOut) {
    ASSERT_TRUE(NavMesh::Build());
    GameObject* rock = GameObject::Create("Rock");
    auto* obstacle = rock->AddComponent<NavMeshObstacle>();
    obstacle->size = {2, 2, 2};
    NavMeshAgent* a = Agent("A", {-8, 0, 0.05f});
    a->SetDestination({8, 0, 0});
    float closest = 100;
    for (int i = 0; i < 600; ++i) {
        Step();
        closest = std::min(closest, XZ(a->transform().position(), {0, 0, 0}));
    }
    // The limit of 1.3 leaves some slack below the sum of 1.5.
    EXPECT_GT(closest, 1.3f);  // obstacle radius 1 + agent radius 0.5
    EXPECT_LT(XZ(a->transform().position(), {8, 0, 0}), 0.3f);
    EXPECT_LT(XZ(rock->transform().position(), {0, 0, 0}), 1e-4f);  // never pushed

    NavMeshHit hit;
    // Without carving, the mesh under the rock stays whole; agents only steer round it.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.2f));
    obstacle->carve = true;
    Step();
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.5f));  // a hole now
    EXPECT_TRUE(a->isOnNavMesh());                                 // agents live through the rebake
    rock->SetActive(false);
    Step();
    // Switching the obstacle off fills the hole again at the next step.
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.2f));
}

TEST_F(NavAgentTest, PrefabAgentsKeepTheirSettingsWhenCopied) {
    // The component types must be registered before the JSON can name them.
    RegisterEngineComponents();
    nlohmann::json j = nlohmann::json::parse(R"({
        "name": "Runner",
        "components": [{"type": "NavMeshAgent", "speed": 6, "stoppingDistance": 1.5, "radius": 0.3,
                        "obstacleAvoidanceType": 2, "updateRotation": false}]})");
    GameObject* tmpl = PrefabLoader::BuildTemplate(j, "Runner.json");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(log.Contains("Runner.json"));  // every key known
    ASSERT_TRUE(NavMesh::Build());
    GameObject* go = GameObject::Instantiate(tmpl, Vector3(-10, 0, 0), Quat::Identity());
    auto* a = go->GetComponent<NavMeshAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 6);
    // The number 2 in the JSON arrives as this enum value.
    EXPECT_EQ(a->obstacleAvoidanceType, ObstacleAvoidanceType::MedQualityObstacleAvoidance);
    ASSERT_TRUE(a->isOnNavMesh());
    a->SetDestination({10, 0, 0});
    StepSeconds(2);
    // At 6 m/s the agent is near x = 2 after two seconds; at 3.5 it could not get past -3.
    EXPECT_GT(a->transform().position().x, -1.0f);  // 6 m/s, not the default 3.5
    // It walks along x, yet its forward direction has not turned that way, because updateRotation
    // is false.
    EXPECT_LT(a->transform().forward().x, 0.1f);    // no turning
    StepSeconds(3);
    // It rests 1.5 short of the goal, so the stopping distance was copied too.
    EXPECT_NEAR(XZ(a->transform().position(), {10, 0, 0}), 1.5f, 0.15f);
}

}  // namespace
