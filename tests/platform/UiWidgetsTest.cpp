// Widgets headless and drawn: sliders dragged by touches, toggles, sliced and radial geometry, masks.
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchArea.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"
#include "support/UiTest.h"

#include <filesystem>

namespace {

using namespace engine;

// Tests widgets along three routes: touches played through Step and read back as values and
// events, geometry read from the vertices that ui::BuildDrawList produces, and one rendered frame
// read back pixel by pixel. Elements are sized in canvas units, while touches, vertices and clip
// rectangles are in screen pixels at 0.75 pixels to the unit. Where a draw list is used again it
// is cleared before the next build.
class UiWidgetsTest : public fmtest::UiTest {
protected:
    // A 400 x 40 unit slider across the screen's middle (300 x 30 pixels, x 120..420).
    Slider* MakeSlider() {
        RectTransform* s = Element("Slider", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
        s->gameObject()->AddComponent<Image>();
        RectTransform* fill = Element("Fill", s->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // The fill takes no touches, so they reach the track or the handle around it.
        fill->gameObject()->AddComponent<Image>()->raycastTarget = false;
        // The handle is as high as the track and 40 units wide, which is 30 pixels; the offset of
        // 15 used in the slider test is half of that.
        RectTransform* handle = Element("Handle", s->gameObject(), {0, 0}, {0, 1}, {0, 0}, {40, 0});
        handle->gameObject()->AddComponent<Image>();
        auto* slider = s->gameObject()->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        return slider;
    }
};

TEST_F(UiWidgetsTest, SliderFollowsScriptedTouches) {
    Slider* slider = MakeSlider();
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    ScriptedInput::Press({195, 480});  // a quarter along
    Step(1);
    // The value is the touch's share of the track: (195 - 120) / 300 = 0.25, and x 345 gives 0.75
    // in the same way.
    EXPECT_NEAR(slider->value(), 0.25f, 1e-3f);
    ScriptedInput::Drag({345, 480}, 5);  // three quarters, in five frames
    Step(5);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
    EXPECT_GE(changes.size(), 3u) << "every frame of the drag reports";
    ScriptedInput::Drag({600, 500}, 2);  // past the end: clamped
    ScriptedInput::Release();
    Step(4);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    ui::UpdateLayout();
    EXPECT_NEAR(WorldCorner(slider->fillRect.Get(), 2).x, 420, 0.01f) << "fill reaches the end";
    // The handle's centre, not its edge, marks the value, so at the maximum half of the handle
    // sticks out past the track.
    EXPECT_NEAR(WorldCorner(slider->handleRect.Get(), 0).x + 15, 420, 0.01f) << "handle centred on the end";

    // Whole numbers over a range; a value set by code moves the fill; not interactable ignores touches.
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    // Reports from the drag above are dropped, so that the list holds only what the calls to
    // setValue cause.
    changes.clear();
    // With whole numbers on, 3.4 is rounded to 3 and reported once; 3.2 then rounds to the same 3,
    // so no second report follows.
    slider->setValue(3.4f);
    EXPECT_EQ(slider->value(), 3.0f);
    slider->setValue(3.2f);
    EXPECT_EQ(changes, (std::vector<float>{3.0f})) << "no report when the value stays";
    ui::UpdateLayout();
    // A value of 3 in the range 0 to 10 fills 0.3 x 300 = 90 pixels from the track's left end at
    // 120.
    EXPECT_NEAR(WorldCorner(slider->fillRect.Get(), 2).x, 120 + 90, 0.01f);
    slider->interactable = false;
    // If it were taken, this touch would give (400 - 120) / 300 x 10, rounded to 9, so an
    // unchanged 3 shows that it was ignored.
    ScriptedInput::Tap({400, 480});
    Step(3);
    EXPECT_EQ(slider->value(), 3.0f);
}

TEST_F(UiWidgetsTest, ToggleSwitchesItsFaces) {
    RectTransform* rt = Element("Music", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    rt->gameObject()->AddComponent<Image>();
    RectTransform* on = Element("On", rt->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* off = Element("Off", rt->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    toggle->graphic = on->gameObject()->AddComponent<Image>();
    toggle->offGraphic = off->gameObject()->AddComponent<Image>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    // The first frame brings both faces in line with the starting state, which is off.
    Step(1);
    EXPECT_FALSE(toggle->graphic->enabled());
    EXPECT_TRUE(toggle->offGraphic->enabled());
    // The faces cover the whole toggle, so the tap lands on a child image and still has to switch
    // the toggle on the parent.
    ScriptedInput::Tap({270, 480});
    Step(3);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->graphic->enabled());
    EXPECT_FALSE(toggle->offGraphic->enabled());
    toggle->SetIsOnWithoutNotify(false);
    // Only the tap is in the list; the silent switch back to off left no entry.
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

TEST_F(UiWidgetsTest, SlicedImagesKeepTheirBordersAndRadialFillsSweep) {
    auto tex = std::make_shared<Texture>(64, 64);
    auto atlas = SpriteAtlas::FromRects(tex, {{"panel", {0, 0, 64, 64}}});
    // A border of 16 in a texture of 64 puts the first cut at u = 16 / 64 = 0.25, the value
    // checked below.
    atlas->SetBorder("panel", {16, 16, 16, 16});
    RectTransform* rt = Element("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->setSprite(atlas->GetSprite("panel"));
    img->type = Image::Type::Sliced;
    UiDrawList list;
    ui::BuildDrawList(list);
    // The borders cut the image into three columns by three rows, each piece a quad of its own.
    ASSERT_EQ(list.quadCount(), 9u);
    // The bottom-left corner piece stays 16 x 16 units (12 pixels) whatever the panel's size.
    EXPECT_NEAR(list.vertices[2].x - list.vertices[0].x, 12, 1e-3f);
    EXPECT_NEAR(list.vertices[2].y - list.vertices[0].y, 12, 1e-3f);
    EXPECT_NEAR(list.vertices[2].u, 0.25f, 1e-5f);

    // A rounded bar at 30 %: shrinks from the right, corners intact.
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.3f;
    list.Clear();
    ui::BuildDrawList(list);
    float maxX = 0;
    for (const auto& v : list.vertices) maxX = std::max(maxX, v.x);
    // The panel covers x 120..420, so 30 % of its 300 pixels ends at 210.
    EXPECT_NEAR(maxX, 270 - 150 + 0.3f * 300, 1e-3f);

    // A countdown quarter from the top, clockwise: only the upper right quadrant.
    img->type = Image::Type::Simple;
    img->fillMethod = Image::FillMethod::Radial360;
    // Origin 2 starts the sweep at the top. A quarter of the circle then covers x from the centre
    // at 270 to the right edge at 420, and nothing below the centre at y 480.
    img->fillOrigin = 2;
    img->fillAmount = 0.25f;
    list.Clear();
    ui::BuildDrawList(list);
    ASSERT_GT(list.quadCount(), 0u);
    float minX = 1e9f, minY = 1e9f;
    maxX = 0;
    for (const auto& v : list.vertices) minX = std::min(minX, v.x), minY = std::min(minY, v.y), maxX = std::max(maxX, v.x);
    EXPECT_NEAR(minX, 270, 1e-3f);
    EXPECT_NEAR(minY, 480, 1e-3f);
    EXPECT_NEAR(maxX, 420, 1e-3f);
}

TEST_F(UiWidgetsTest, MasksCutTouchesAndTouchAreasDrawNothing) {
    RectTransform* view = Element("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});  // pixels 195..345
    view->gameObject()->AddComponent<RectMask>();
    // The item is 450 pixels wide and reaches from x 45 to 495, so x 100 lies inside its rectangle
    // but outside the mask.
    RectTransform* item = Element("Item", view->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
    item->gameObject()->AddComponent<Image>();
    EXPECT_EQ(EventSystem::RaycastAll({270, 480}).size(), 1u);
    EXPECT_TRUE(EventSystem::RaycastAll({100, 480}).empty()) << "the part of the item outside the mask is not there";

    RectTransform* area = Element("Area", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    area->gameObject()->AddComponent<TouchArea>();
    UiDrawList list;
    ui::BuildDrawList(list);
    // The touch area covers the whole screen and is built into the same list, yet adds no quad of
    // its own.
    EXPECT_EQ(list.quadCount(), 1u) << "only the item";
    EXPECT_TRUE(list.batches[0].clip.enabled);
    // The clip rectangle is in screen pixels: 200 units become 150, starting at 270 - 75 = 195.
    EXPECT_EQ(list.batches[0].clip.x, 195);
    EXPECT_EQ(list.batches[0].clip.width, 150);
    EXPECT_FALSE(EventSystem::RaycastAll({100, 480}).empty()) << "the touch area is hit";
}

// Drawn: the mask clips a child's pixels.
TEST_F(UiWidgetsTest, MaskClipsAChildsPixels) {
    // The context has to exist before a frame is drawn. Where none can be made the test is skipped
    // instead of failing.
    if (!Renderer::EnsureOffscreenContext(540, 960)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    Screen::SetSize(540, 960);
    RectTransform* back = Element("Back", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The opaque black backdrop makes a clipped red pixel read as r near 0.
    back->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 1);
    RectTransform* view = Element("View", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    view->gameObject()->AddComponent<RectMask>();
    RectTransform* item = Element("Item", view->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
    item->gameObject()->AddComponent<Image>()->color = Color(1, 0, 0, 1);
    // This element comes after the masked one and is wider than the mask, so a clip left switched
    // on would cut its ends off.
    RectTransform* after = Element("After", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {600, 60});
    after->gameObject()->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    Step(1);
    const std::string path = (std::filesystem::path(FM_BINARY_DIR) / "ui_mask.png").string();
    // The frame goes through a PNG file and back, so the checks below read what was actually
    // drawn.
    ASSERT_TRUE(Renderer::Screenshot(path));
    auto img = Texture::FromFile(path);
    ASSERT_TRUE(img);
    EXPECT_GT(img->GetPixel(270, 480).r, 0.9f) << "inside the mask";
    EXPECT_GT(img->GetPixel(200, 480).r, 0.9f);
    // The mask starts at x 195: pixel 200 shows the item, while pixel 190 shows the backdrop
    // although the item reaches there too.
    EXPECT_LT(img->GetPixel(190, 480).r, 0.1f) << "just outside the mask";
    EXPECT_LT(img->GetPixel(40, 480).r, 0.1f);
    // 300 units below the centre are 225 pixels, with rows counted from the bottom; x 60 is inside
    // this bar but left of the mask.
    EXPECT_GT(img->GetPixel(60, 480 - 225).b, 0.9f) << "elements after the mask are not clipped";
}

}  // namespace
