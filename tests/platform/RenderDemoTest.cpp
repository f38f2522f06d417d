// The demo scene drawn offscreen: the picture shows the figures and the overlay where they should be.
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

#include <filesystem>
#include <set>

namespace {

class RenderDemoTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterEngineComponents();
        if (!engine::Renderer::EnsureOffscreenContext(540, 960)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        engine::Screen::SetSize(540, 960);
    }
    static std::string ShotPath(const char* name) { return (std::filesystem::path(FM_BINARY_DIR) / name).string(); }
};

// Mean colour of a small square of the picture (y from the bottom, like screen points).
engine::Color MeanAt(const engine::Texture& img, int cx, int cy, int r) {
    float s[3] = {0, 0, 0};
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const engine::Color c = img.GetPixel(x, y);
            s[0] += c.r, s[1] += c.g, s[2] += c.b;
            ++n;
        }
    return {s[0] / static_cast<float>(n), s[1] / static_cast<float>(n), s[2] / static_cast<float>(n), 1};
}

TEST_F(RenderDemoTest, ScreenshotShowsFiguresAndLabelWhereTheyAre) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("RenderDemo"));
    Step(3);
    EXPECT_FALSE(log.Contains("unknown")) << "the demo scene names only registered components and fields";
    const std::string path = ShotPath("render_demo.png");
    ASSERT_TRUE(engine::Renderer::Screenshot(path));
    auto img = engine::Texture::FromFile(path);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 540);
    ASSERT_EQ(img->height(), 960);

    // Not blank: sky, ground, figures and the overlay give many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < img->pixels().size(); i += 4 * 97)
        colours.insert(static_cast<uint32_t>(img->pixels()[i] >> 3) << 10 | static_cast<uint32_t>(img->pixels()[i + 1] >> 3) << 5 | (img->pixels()[i + 2] >> 3));
    EXPECT_GT(colours.size(), 40u);

    // The knight's blue body at its projected screen position.
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    engine::GameObject* knight = engine::GameObject::Find("Knight");
    ASSERT_NE(knight, nullptr);
    const engine::Vector3 body = knight->transform().Find("Body")->position();
    const engine::Vector3 sp = cam->WorldToScreenPoint(body);
    ASSERT_GT(sp.z, 0);
    const engine::Color c = MeanAt(*img, static_cast<int>(sp.x), static_cast<int>(sp.y), 3);
    EXPECT_GT(c.b, c.r + 0.15f) << "body colour " << c.r << " " << c.g << " " << c.b;
    EXPECT_GT(c.b, c.g + 0.05f);

    // The title's white glyphs inside its rectangle, on the dark bar; none just under the bar.
    auto* title = engine::GameObject::Find("Title")->GetComponent<engine::RectTransform>();
    engine::Vector3 corners[4];
    title->GetWorldCorners(corners);
    int bright = 0, total = 0;
    for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[1].y); ++y)
        for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[3].x); ++x, ++total) {
            const engine::Color p = img->GetPixel(x, y);
            if (p.r > 0.9f && p.g > 0.9f && p.b > 0.9f) ++bright;
        }
    EXPECT_GT(bright, total / 50) << "white label pixels in the title's rectangle";
    EXPECT_LT(bright, total / 2);
    const engine::Color bar = MeanAt(*img, 20, 960 - 10, 3);
    EXPECT_LT(bar.r + bar.g + bar.b, 0.9f) << "the top bar is dark";
}

}  // namespace
