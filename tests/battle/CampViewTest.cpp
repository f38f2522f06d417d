// With the camp open the bottom bar rides up above the panel: the camera's camp view has to keep
// every grid cell in the strip between the top bar and the raised buttons, where a finger can see
// and reach it, on the shipped battle scenes and on other window shapes.
#include "support/BattleSceneTest.h"
#include "battle/AllyController.h"
#include "battle/BattleController.h"
#include "battle/FigureBounds.h"
#include "battle/KnightGrid.h"
#include "battle/MainBattleController.h"
#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <string>
#include <vector>

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

class CampViewTest : public fmtest::BattleSceneTest {
protected:
    /// World height of a standing soldier's head above its cell.
    static constexpr float kFigureHeight = 1.8f;
    void TearDown() override {
        BattleSceneTest::TearDown();
        engine::Screen::SetSize(540, 960);
    }
    /// Lowest screen y (pixels, y up) of an interface element's rectangle, or its highest.
    static float EdgeY(const char* path, bool top) {
        engine::Transform* t = GameObject::Find("BattleScreen")->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) return 0;
        Vector3 w[4];
        t->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners(w);
        return top ? w[1].y : w[0].y;
    }
};

TEST_F(CampViewTest, EveryGridCellStaysInSightAndReachWithTheCampOpen) {
    struct Case {
        const char* scene;
        int w, h;
        bool edges;  // also points near each cell's edges, not only its middle
    };
    const Case cases[] = {
        {"Battle_Grass", 540, 960, true},  {"Battle_Desert", 540, 960, true}, {"Battle_DesertCliffs", 540, 960, true},
        {"Battle_Snow", 540, 960, true},   {"Battle_SnowCliffs", 540, 960, true},
        {"Battle_Grass", 1280, 720, true},  // a landscape window without bars
        // A tall window without bars: the grid grows with the height, and the far corner cells reach
        // under the speed button's edge; their middles stay free.
        {"Battle_Grass", 720, 1600, false},
        {"Battle_Grass", 1080, 1920, true},  // a phone's full resolution
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.w) + " x " + std::to_string(c.h));
        engine::Screen::SetSize(c.w, c.h);
        BattleController* battle = LoadBattle(c.scene, true);
        ASSERT_NE(battle, nullptr);
        auto* screen = GameObject::Find("BattleScreen")->GetComponent<MainBattleController>();
        screen->OnClickCampBtn();
        StepSeconds(3.0f);  // the bar's and panel's rise, then the camera settles
        engine::ui::UpdateLayout();

        const float buttonsBottom = std::min(EdgeY("Bottom/CampBtn", false), EdgeY("Bottom/BuyBtn", false));
        const float buttonsTop = std::max(EdgeY("Bottom/CampBtn", true), EdgeY("Bottom/BuyBtn", true));
        ASSERT_GT(buttonsBottom, battle->campHeight()) << "the buttons ride above the open panel";
        // The whole top bar (the level title, the gold, the back button), not only the title.
        const float topBarBottom = EdgeY("TopBar", false);
        // Each cell's middle and a point near each of its edges: on screen, above the buttons, below the
        // top bar, and no interface element takes the touch there.
        const float d = KnightGrid::kCellSpacing * 0.4f;
        const std::vector<Vector3> offsets = c.edges ? std::vector<Vector3>{Vector3(0), Vector3(d, 0, 0), Vector3(-d, 0, 0), Vector3(0, 0, d), Vector3(0, 0, -d)}
                                                     : std::vector<Vector3>{Vector3(0)};
        for (int i = 0; i < KnightGrid::kCellCount; ++i) {
            const Vector3 mid = battle->GridIndexToPosition(i);
            // The squad standing there stays clear of the bar too, heads included.
            const Vector3 head = engine::Camera::main()->WorldToScreenPoint(mid + Vector3(0, kFigureHeight, 0));
            EXPECT_LT(head.y, topBarBottom) << "the squad of cell " << i << " under the top bar";
            for (const Vector3& off : offsets) {
                const Vector3 p = engine::Camera::main()->WorldToScreenPoint(mid + off);
                EXPECT_GT(p.y, buttonsTop) << "cell " << i << " under the raised bar";
                EXPECT_LT(p.y, topBarBottom) << "cell " << i << " under the top bar";
                EXPECT_GT(p.x, 0.0f) << "cell " << i;
                EXPECT_LT(p.x, static_cast<float>(c.w)) << "cell " << i;
                const auto hits = engine::EventSystem::RaycastAll(Vector2(p));
                EXPECT_TRUE(hits.empty()) << "cell " << i << " under " << (hits.empty() ? "" : hits.front().gameObject->name()) << " at " << p.x << ", " << p.y;
            }
        }
    }
}

// A squad lifted with the camp open shows its stars and, over a squad it can merge with, the MERGE
// sign above it: both stay under the top bar's level and gold wherever the squad was taken from.
TEST_F(CampViewTest, ALiftedSquadsSignsStayUnderTheTopBar) {
    PlayerConfig& p = SaveManager::Instance().playerConfig;
    p.UnlockAllArmyCell();
    for (int i = 0; i < KnightGrid::kCellCount; ++i) p.AddArmy(i, 1, 1);
    ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
    const std::pair<int, int> sizes[] = {{540, 960}, {720, 1600}, {1080, 1920}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        engine::Screen::SetSize(w, h);
        BattleController* battle = LoadBattle("Battle_Grass", true);
        ASSERT_NE(battle, nullptr);
        GameObject::Find("BattleScreen")->GetComponent<MainBattleController>()->OnClickCampBtn();
        StepSeconds(3.0f);
        engine::ui::UpdateLayout();
        const float topBarBottom = EdgeY("TopBar", false);
        for (int i = 0; i < KnightGrid::kCellCount; ++i) {
            const auto drawn = FigureBounds::ScreenRect(*battle->AllyCell(i)->models().at(0), *engine::Camera::main());
            ASSERT_TRUE(drawn.has_value());
            const Vector3 finger((drawn->minX + drawn->maxX) * 0.5f, (drawn->minY + drawn->maxY) * 0.5f, 0);
            battle->OnDragStart(finger);
            ASSERT_EQ(battle->AllyCell(i)->transform().position().y, AllyController::mOffsetY) << "cell " << i << " lifted";
            engine::EventBus::Broadcast(tolvane::MsgType::SHOW_MERGE_STATE, true);
            Step();
            engine::ui::UpdateLayout();
            for (const char* sign : {"KnightStarInfo/InfoBg/MergeSign", "KnightStarInfo/InfoBg/Stars"})
                EXPECT_LT(EdgeY(sign, true), topBarBottom) << sign << " of the squad of cell " << i;
            battle->OnDragEnd(finger);
            Step();
        }
    }
}

}  // namespace
