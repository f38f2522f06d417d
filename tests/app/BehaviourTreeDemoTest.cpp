// The behaviour-tree scene: its tree patrols, catches the intruders that show up, and its state
// text follows the running branch.
#include "app/BehaviourTreeDemo.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "support/EngineTest.h"

namespace {

class BehaviourTreeDemoTest : public fmtest::EngineTest {};

TEST_F(BehaviourTreeDemoTest, GuardPatrolsChasesAndCatchesIntrudersWhileItsStateIsShown) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("BehaviourTreeDemo"));
    Step();
    auto* overlay = engine::GameObject::Find("Overlay");
    ASSERT_NE(overlay, nullptr);
    auto* demo = overlay->GetComponent<BehaviourTreeDemo>();
    ASSERT_NE(demo, nullptr);
    auto* guard = engine::GameObject::Find("Guard");
    const engine::Vector3 start = guard->transform().position();
    StepSeconds(1.0f);
    EXPECT_GT(glm::length(guard->transform().position() - start), 1.0f) << "the guard walks its patrol";
    EXPECT_NE(demo->DescribeTree().find("\u25B6 Walk the corners"), std::string::npos) << demo->DescribeTree();

    // The first intruder comes after half the interval; the guard stops patrolling for it.
    bool chased = false;
    for (int i = 0; i < 60 * 6 && !chased; ++i) {
        Step();
        chased = demo->DescribeTree().find("\u25B6 Chase") != std::string::npos;
    }
    EXPECT_TRUE(chased);
    EXPECT_NE(demo->DescribeTree().find("patrolling = false"), std::string::npos) << "leaving the patrol resets its flag";
    StepSeconds(6.0f);
    EXPECT_GE(demo->tree()->database()->GetData<int>("caught"), 1);
}

}  // namespace
