// Stage objects: the position and scale texts as the stage sheet writes them, and a stage's
// decorations loaded in the background and placed in its battle scene.
#include "support/BattleSceneTest.h"
#include "battle/AddObjToSceneController.h"
#include "battle/AutoBattle.h"
#include "data/BattleStageDefine.h"
#include "data/DataManager.h"
#include "data/SaveManager.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "data/GlobalConstant.h"
#include "platform/Transform.h"

#include <fmt/format.h>

using engine::GameObject;
using engine::Vector3;

namespace {

// ParsePlacement is static and takes plain texts, so these cases need no scene or tables. An axis
// that is not read stays 0 in the position and 1 in the scale.
TEST(AddObjToSceneParseTest, PiecesAreReadUntilTheFirstOneThatIsNoNumber) {
    struct Case {
        const char* pos;
        const char* scale;
        Vector3 expectedPos, expectedScale;
    };
    // The two texts are read as one run, position first. In "1;;3" with "2;2;2" the empty piece
    // also stops the scale, which stays 1, 1, 1, while a position that is merely short, like
    // "3;0", still lets the scale be read.
    const Case cases[] = {
        {"3;0", "2", {3, 0, 0}, {2, 1, 1}},                   // missing pieces keep their defaults
        {"a;1;2", "1;1;1", {0, 0, 0}, {1, 1, 1}},             // a bad piece ends the reading at once
        {"1;2;3", "2;x;4", {1, 2, 3}, {2, 1, 1}},             // ... also inside the scale
        {" -1.5 ; 0 ;4.25", "1.2;1.2;1.2", {-1.5f, 0, 4.25f}, {1.2f, 1.2f, 1.2f}},
        {"1;;3", "2;2;2", {1, 0, 0}, {1, 1, 1}},              // an empty piece is no number
    };
    for (const auto& c : cases) {
        const auto p = AddObjToSceneController::ParsePlacement(c.pos, c.scale);
        EXPECT_EQ(p.pos, c.expectedPos) << c.pos;
        EXPECT_EQ(p.scale, c.expectedScale) << c.scale;
    }
}

class AddObjToSceneControllerTest : public fmtest::BattleSceneTest {
protected:
    /// Plays the battle scene of stage `next` until its background loads have placed their objects.
    GameObject* LoadStage(int32_t next) {
        // The save holds the last stage won, so playing stage 2 means storing 1. It must be set
        // before the scene loads.
        SaveManager::Instance().playerConfig.curLevelID = next - 1;
        const auto* stage = DataManager::Instance().csvData.GetBattleStageByID(next);
        // A number without a row in the stage table, as a random stage may have, falls back to the
        // grass scene.
        EXPECT_TRUE(engine::SceneManager::LoadScene(stage ? stage->SceneName : "Battle_Grass"));
        Step(10);
        return GameObject::Find("StageObjects");
    }
};

TEST_F(AddObjToSceneControllerTest, StageObjectsArePlacedAtTheirPositionsAndScales) {
    // The loaded row itself is edited, not a copy, so that the scene sees the cleared scale; the
    // edit therefore comes before LoadStage.
    BattleStageDefine& stage = const_cast<BattleStageDefine&>(*DataManager::Instance().csvData.GetBattleStageByID(2));
    ASSERT_GE(stage.AddObjs.size(), 3u) << "stage 2 is dressed with objects";
    stage.ObjScales[1].clear();  // an entry without a scale is skipped whole
    GameObject* root = LoadStage(2);
    ASSERT_NE(root, nullptr);
    const auto& children = root->transform().children();
    ASSERT_EQ(children.size(), stage.AddObjs.size() - 1);
    // Objects are matched by name because indexes do not line up: with entry 1 skipped, entry 2
    // can be child 1 at best.
    for (size_t i = 0; i < stage.AddObjs.size(); ++i) {
        const engine::Transform* placed = nullptr;
        for (const auto* c : children)
            if (c->gameObject()->name() == stage.AddObjs[i]) placed = c;
        if (i == 1) {
            EXPECT_EQ(placed, nullptr) << stage.AddObjs[i];
            continue;
        }
        ASSERT_NE(placed, nullptr) << stage.AddObjs[i];
        // The expected values come from the same parser, so this checks the placing; the parsing
        // has its own test above.
        const auto expected = AddObjToSceneController::ParsePlacement(stage.ObjPositons[i], stage.ObjScales[i]);
        EXPECT_NEAR(glm::length(placed->position() - expected.pos), 0.0f, 1e-4f) << stage.AddObjs[i];
        EXPECT_EQ(placed->localScale(), expected.scale) << stage.AddObjs[i];
        // Zero is the parser's default, so an object left at the origin could otherwise pass
        // unnoticed.
        EXPECT_NE(expected.pos, Vector3(0, 0, 0));
    }
}

TEST_F(AddObjToSceneControllerTest, EveryObjectTheStagesListHasATemplateOfThatName) {
    int listed = 0;
    for (int32_t id = 1; id <= GlobalConstant::MaxStageNum; ++id) {
        const BattleStageDefine* stage = DataManager::Instance().csvData.GetBattleStageByID(id);
        ASSERT_NE(stage, nullptr) << id;
        for (const std::string& name : stage->AddObjs) {
            if (name.empty()) continue;
            ++listed;
            // fmt checks format strings at compile time unless they are wrapped in fmt::runtime,
            // which a path pattern held in a constant may need.
            const GameObject* tpl = engine::Resources::LoadTemplate(fmt::format(fmt::runtime(GlobalConstant::PrefabMapResPath), name));
            ASSERT_NE(tpl, nullptr) << "stage " << id << " lists " << name;
            EXPECT_EQ(tpl->name(), name) << "the placement is found by the template's name";
        }
    }
    // Keeps the test from passing on empty lists, where the inner loop would check nothing.
    EXPECT_GT(listed, 40);
}

// The root must exist and yet be empty: the null check tells a stage without decorations from a
// scene where StageObjects was not found.
TEST_F(AddObjToSceneControllerTest, RandomStagesAboveTheLastDesignedOnePlaceNothing) {
    GameObject* root = LoadStage(81);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->transform().children().empty());
}

}  // namespace
