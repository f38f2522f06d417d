// The interface demo scene drawn offscreen: its picture shows the widgets in the game's art where
// the layout puts them, the mask cuts the card list, and the coin's sequence loops.
#include "app/UiDemo.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

#include <filesystem>

namespace {

using namespace engine;

class UiDemoTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterEngineComponents();
        if (!Renderer::EnsureOffscreenContext(540, 960)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        Screen::SetSize(540, 960);
    }
    // Screen point at a fraction of an element's rectangle.
    static Vector2 At(const char* path, float fx, float fy) {
        GameObject* root = GameObject::Find("UiDemo");
        Transform* t = root ? root->transform().Find(path) : nullptr;
        EXPECT_NE(t, nullptr) << path;
        if (!t) return {0, 0};
        Vector3 c[4];
        t->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {c[0].x + (c[2].x - c[0].x) * fx, c[0].y + (c[2].y - c[0].y) * fy};
    }
    static Color Mean(const Texture& img, Vector2 p, int r = 2) {
        float s[3] = {0, 0, 0};
        int n = 0;
        for (int y = static_cast<int>(p.y) - r; y <= static_cast<int>(p.y) + r; ++y)
            for (int x = static_cast<int>(p.x) - r; x <= static_cast<int>(p.x) + r; ++x, ++n) {
                const Color c = img.GetPixel(x, y);
                s[0] += c.r, s[1] += c.g, s[2] += c.b;
            }
        return {s[0] / static_cast<float>(n), s[1] / static_cast<float>(n), s[2] / static_cast<float>(n), 1};
    }
};

TEST_F(UiDemoTest, ScreenshotShowsTheWidgetsInTheirArt) {
    ASSERT_TRUE(SceneManager::LoadScene("UiDemo"));
    Step(150);  // the panel has popped in, the counter has counted up
    EXPECT_FALSE(log.Contains("unknown")) << "the layout names only registered components and fields";
    EXPECT_FALSE(log.Contains("names no object"));
    EXPECT_FALSE(log.Contains("not in atlas"));
    const std::string path = (std::filesystem::path(FM_BINARY_DIR) / "ui_demo.png").string();
    ASSERT_TRUE(Renderer::Screenshot(path));
    auto img = Texture::FromFile(path);
    ASSERT_TRUE(img);
    EXPECT_LE(Renderer::lastFrameStats().drawCalls, 12) << "a whole screen of widgets in a few draw calls";

    const Color battle = Mean(*img, At("Battle Button", 0.08f, 0.55f));
    EXPECT_GT(battle.g, battle.r + 0.2f) << "green battle button";
    EXPECT_GT(battle.g, battle.b + 0.2f);
    const Color coin = Mean(*img, At("TopBar/Gold/Coin", 0.5f, 0.2f));
    EXPECT_GT(coin.r, 0.75f) << "gold coin";
    EXPECT_LT(coin.b, 0.45f);
    const Color panel = Mean(*img, At("Panel", 0.08f, 0.9f));
    EXPECT_GT(panel.r, 0.9f) << "cream panel";
    EXPECT_GT(panel.g, 0.85f);
    EXPECT_GT(panel.b, 0.65f);
    const Color ribbon = Mean(*img, At("Title", 0.12f, 0.5f));
    EXPECT_GT(ribbon.r, ribbon.g + 0.35f) << "red title ribbon";
    const Color fill = Mean(*img, At("Panel/Volume", 0.3f, 0.5f));
    EXPECT_GT(fill.g, fill.r + 0.15f) << "the slider's green fill";
    // The card list is cut at the mask: blue inside the view's right edge, cream beyond it.
    const Color inside = Mean(*img, At("Panel/Scroll", 0.985f, 0.5f) - Vector2(6, 0), 1);
    const Color outside = Mean(*img, At("Panel/Scroll", 1.0f, 0.5f) + Vector2(6, 0), 1);
    EXPECT_GT(inside.b, inside.r + 0.2f) << "a card reaches the mask's edge";
    EXPECT_GT(outside.r, 0.85f) << "and is cut there: the panel shows beyond it";
    // The title's white letters.
    const Vector2 a = At("Title/TitleText", 0, 0), b = At("Title/TitleText", 1, 1);
    int white = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
            const Color c = img->GetPixel(x, y);
            if (c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) ++white;
        }
    EXPECT_GT(white, 400);

    // The coin's sequence loops: it is still playing after several rounds.
    auto* demo = GameObject::Find("UiDemo")->GetComponent<UiDemo>();
    ASSERT_TRUE(demo->coinSequence());
    Step(60 * 5);
    EXPECT_TRUE(demo->coinSequence()->IsPlaying());
    EXPECT_GE(demo->coinSequence()->CompletedLoops(), 3);
}

TEST_F(UiDemoTest, ALandscapeWindowKeepsTheWholeLayout) {
    if (!Renderer::EnsureOffscreenContext(1280, 720)) GTEST_SKIP() << "no 1280 x 720 context";
    Screen::SetSize(1280, 720);
    ASSERT_TRUE(SceneManager::LoadScene("UiDemo"));
    Step(60);
    const std::string path = (std::filesystem::path(FM_BINARY_DIR) / "ui_demo_landscape.png").string();
    ASSERT_TRUE(Renderer::Screenshot(path));
    auto img = Texture::FromFile(path);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 1280);
    // The 720 x 1280 layout fits the height: the title and the battle button both show, in the middle.
    const Vector2 battle = At("Battle Button", 0.08f, 0.55f);
    EXPECT_GT(battle.y, 0);
    EXPECT_GT(battle.x, 400);
    const Color c = Mean(*img, battle);
    EXPECT_GT(c.g, c.r + 0.2f) << "green battle button";
    const Vector2 top = At("Title", 0.5f, 1.0f);
    EXPECT_LT(top.y, 720);
    Screen::SetSize(540, 960);
}

}  // namespace
