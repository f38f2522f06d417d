// The light sweep: what UpdateParam gives the image, and where the drawn band is at a given time.
#include "menus/ImageFlashEffect.h"
#include "data/SaveManager.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "support/UiTest.h"

#include <cmath>
#include <filesystem>

namespace {

using namespace engine;

class ImageFlashEffectTest : public fmtest::UiTest {
protected:
    std::shared_ptr<Material> Template() { return Resources::Load<Material>("Materials/UI/ImageFlash"); }
    // A grey 400 x 200 unit panel in the middle of the screen (300 x 150 pixels).
    Image* Panel() {
        RectTransform* rt = Element("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->color = Color(0.3f, 0.3f, 0.3f, 1);
        return img;
    }
};

TEST_F(ImageFlashEffectTest, UpdateParamGivesTheImageItsOwnCopyWithTheParameters) {
    Image* img = Panel();
    auto* fx = img->gameObject()->AddComponent<ImageFlashEffect>();
    EXPECT_TRUE(log.Contains("Metarial is miss")) << "no material yet";
    EXPECT_FALSE(img->material);

    const auto tpl = Template();
    ASSERT_TRUE(tpl);
    ASSERT_EQ(tpl->shader, ShaderKind::UiFlash);
    fx->Material = tpl;
    fx->Color = Color(1, 0.8f, 0.2f, 1);
    fx->Power = 0.7f;
    fx->Scale = 2;
    fx->Angle = 60;
    fx->Duration = 4;
    fx->Interval = 3;
    fx->OffSet = 0.1f;
    fx->UpdateParam();
    EXPECT_TRUE(log.Contains("ImageFlashEffect.UpdateParam:Duration need less Interval"));
    EXPECT_FLOAT_EQ(fx->Interval, 4.5f);
    ASSERT_TRUE(img->material);
    EXPECT_EQ(img->material, fx->dynaMaterial());
    EXPECT_NE(img->material, tpl) << "the template stays shared and untouched";
    EXPECT_EQ(img->material->name, tpl->name + "(Copy)");
    EXPECT_EQ(img->material->GetColor("_LightColor"), Color(1, 0.8f, 0.2f, 1));
    const FlashBand b = img->material->flashBand();
    EXPECT_FLOAT_EQ(img->material->GetFloat("_LightPower"), 0.7f);
    EXPECT_FLOAT_EQ(b.scale, 2);
    EXPECT_FLOAT_EQ(b.angle, 60);
    EXPECT_FLOAT_EQ(b.duration, 4);
    EXPECT_FLOAT_EQ(b.interval, 4.5f);
    EXPECT_FLOAT_EQ(b.offsetX, 0.1f);
    EXPECT_FLOAT_EQ(tpl->GetFloat("_LightDuration"), 1);

    // Run again (a second UpdateParam) it keeps its copy; an override texture replaces the sprite.
    const auto copy = fx->dynaMaterial();
    img->setSprite("UI/UiAtlas:card");
    ASSERT_TRUE(img->sprite());
    fx->OverrideTexture = Texture::White();
    fx->UpdateParam();
    EXPECT_EQ(fx->dynaMaterial(), copy);
    EXPECT_FALSE(img->sprite());
    EXPECT_EQ(copy->mainTexture, Texture::White());

    // A text label is refused and left alone.
    RectTransform* label = Element("Label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
    auto* text = label->gameObject()->AddComponent<Text>();
    auto* onText = label->gameObject()->AddComponent<ImageFlashEffect>();
    onText->Material = tpl;
    onText->UpdateParam();
    EXPECT_TRUE(log.Contains("FlashEffec need component type of Image"));
    EXPECT_FALSE(text->material);
}

// Drawn offscreen: for each set of parameters the picture is the panel's grey plus the band the
// parameters put at that moment, lit where the band is and plain elsewhere.
TEST_F(ImageFlashEffectTest, TheDrawnBandIsWhereTheParametersPutItAtThatTime) {
    if (!Renderer::EnsureOffscreenContext(540, 960)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    Screen::SetSize(540, 960);
    Image* img = Panel();
    auto* fx = img->gameObject()->AddComponent<ImageFlashEffect>();
    fx->Material = Template();
    fx->Color = Color(1, 0.5f, 1, 1);
    fx->Power = 0.7f;
    struct Case {
        float angle, scale, offset, phase;  // phase: seconds into the interval at the screenshot
        bool lit;
    };
    const Case cases[] = {
        {90, 1, 0, 0.5f, true},     // upright band in the middle
        {45, 1, 0, 0.25f, true},    // leaning right, early: lower left
        {135, 2, 0, 0.75f, true},   // leaning left, wide, late
        {90, 1, 0.3f, 0.2f, true},  // pushed right by a third of the width
        {90, 1, 0, 2.0f, false},    // the pause between sweeps: no light
    };
    Vector3 c[4];
    img->rectTransform()->GetWorldCorners(c);
    const Vector2 origin(c[0].x, c[0].y), size(c[2].x - c[0].x, c[2].y - c[0].y);
    ASSERT_NEAR(size.x, 300, 1);
    const std::string path = (std::filesystem::path(FM_BINARY_DIR) / "ui_flash.png").string();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << k.angle << " scale " << k.scale << " offset " << k.offset << " phase " << k.phase);
        fx->Angle = k.angle;
        fx->Scale = k.scale;
        fx->OffSet = k.offset;
        fx->Duration = 1;
        fx->Interval = 3;
        fx->UpdateParam();
        // Step to the moment: the sweep runs on the real-time clock.
        const float now = Time::realtimeSinceStartup();
        int frames = static_cast<int>(std::lround((k.phase - std::fmod(now, 3.0f)) * 60.0f));
        while (frames <= 0) frames += 180;
        Step(frames);
        const float t = Time::realtimeSinceStartup();
        ASSERT_TRUE(Renderer::Screenshot(path));
        auto shot = Texture::FromFile(path);
        ASSERT_TRUE(shot);
        const FlashBand band = fx->dynaMaterial()->flashBand();
        int litPoints = 0, darkPoints = 0;
        // Every 10th pixel, compared at the pixel's centre.
        for (int iy = 0; iy < 5; ++iy)
            for (int ix = 0; ix < 30; ++ix) {
                const int px = static_cast<int>(origin.x) + 4 + ix * 10, py = static_cast<int>(origin.y) + 4 + iy * 35;
                const Vector2 p(static_cast<float>(px) + 0.5f - origin.x, static_cast<float>(py) + 0.5f - origin.y);
                const float light = band.At(p, size, t) * 0.7f;
                const float expected = 0.3f + light;
                const Color got = shot->GetPixel(px, py);
                EXPECT_NEAR(got.r, expected, 0.04f) << "at " << p.x << ", " << p.y;
                EXPECT_NEAR(got.g, 0.3f + light * 0.5f, 0.04f) << "the light's colour, at " << p.x << ", " << p.y;
                if (expected > 0.75f) ++litPoints;
                if (expected < 0.31f) ++darkPoints;
            }
        if (k.lit) {
            EXPECT_GT(litPoints, 0) << "the band is on the panel";
            EXPECT_GT(darkPoints, 0) << "and only on part of it";
        } else {
            EXPECT_EQ(litPoints, 0);
        }
    }
}

TEST_F(ImageFlashEffectTest, TheEffectsSettingDimsOrStopsTheLightAtOnce) {
    Image* img = Panel();
    auto* fx = img->gameObject()->AddComponent<ImageFlashEffect>();
    fx->Material = Template();
    fx->Power = 0.8f;
    int& effects = SaveManager::Instance().globalConfig.effects;
    const int saved = effects;
    effects = 2;
    fx->UpdateParam();
    const struct {
        int setting;
        float power;
    } cases[] = {{1, 0.8f * 0.35f}, {0, 0.0f}, {2, 0.8f}};
    for (const auto& c : cases) {
        effects = c.setting;
        Step();
        EXPECT_FLOAT_EQ(img->material->GetFloat("_LightPower"), c.power) << "effects " << c.setting;
    }
    effects = saved;
}

}  // namespace
