// Every screen at the window shapes players use (a phone's 540 x 960, landscape 1280 x 720 and
// 1920 x 1080, and an ultra-wide 2560 x 1080): the buttons inside the window, no two buttons in
// front sharing a touch area, no label's text clipped by its box. With FM_LAYOUT_SHOTS=DIR set
// and a GL context to be had, each screen is also written there as DIR/<screen>_<w>x<h>.png.
#include "support/BattleSceneTest.h"
#include "battle/BattleController.h"
#include "data/SaveManager.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiRectCheck.h"

#include <cstdlib>
#include <string>

namespace {

using engine::GameObject;

struct Shape {
    int w, h;
};
constexpr Shape kShapes[] = {{540, 960}, {1280, 720}, {1920, 1080}, {2560, 1080}};

class WindowShapesTest : public fmtest::BattleSceneTest {
protected:
    void TearDown() override {
        engine::World::Clear();
        if (shots) engine::Renderer::Shutdown();
        engine::Screen::SetSize(540, 960);
        BattleSceneTest::TearDown();
    }
    static PlayerConfig& Player() { return SaveManager::Instance().playerConfig; }
    void UseShape(Shape s) {
        engine::Screen::SetSize(s.w, s.h);
        shape = s;
    }
    /// The check over what shows now, and a picture of it when asked for.
    void Look(const std::string& screen) {
        SCOPED_TRACE(screen + " at " + std::to_string(shape.w) + " x " + std::to_string(shape.h));
        const auto problems = engine::UiRectCheck::Run();
        EXPECT_TRUE(problems.empty()) << engine::UiRectCheck::Describe(problems);
        if (const char* d = std::getenv("FM_LAYOUT_SHOTS"); d && *d && engine::Renderer::EnsureOffscreenContext(shape.w, shape.h)) {
            shots = true;
            engine::Screen::SetSize(shape.w, shape.h);
            engine::Renderer::Screenshot(std::string(d) + "/" + screen + "_" + std::to_string(shape.w) + "x" + std::to_string(shape.h) + ".png");
        }
    }
    Shape shape{540, 960};
    bool shots = false;
};

TEST_F(WindowShapesTest, BattleScreen) {
    for (const Shape s : kShapes) {
        UseShape(s);
        Player().curLevelID = 0;
        Player().gold = 1000;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Battle_Grass"));
        StepSeconds(1.0f);
        Look("battle");
    }
}

TEST_F(WindowShapesTest, Town) {
    for (const Shape s : kShapes) {
        UseShape(s);
        Player().curLevelID = 3;
        ASSERT_TRUE(SaveManager::Instance().SavePlayerCfg());
        ASSERT_TRUE(engine::SceneManager::LoadScene("MainCity"));
        StepSeconds(1.0f);
        Look("town");
    }
}

}  // namespace
