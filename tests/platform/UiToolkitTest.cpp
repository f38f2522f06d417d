// The interface toolkit headless: rectangles, canvas scaling, layout, hit tests and buttons driven by touches.
#include "platform/GameObject.h"
#include "platform/Paths.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UiSystem.h"
#include "support/UiTest.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace engine;

// Builds small element trees under the fixture's canvas, runs layout or input on them and reads
// back positions, corners, hits and click counts. The screen starts at 540 x 960 against a 720 x
// 1280 reference, so one canvas unit is 0.75 pixels and the expected numbers follow from that.
// Layout results are read after ui::UpdateLayout, and scripted touches take effect as Step runs
// frames. The atlas test instead writes its own files and points the global paths at them for its
// duration.
class UiToolkitTest : public fmtest::UiTest {};

TEST_F(UiToolkitTest, AnchorsPlaceRectanglesInScreenPixels) {
    // Both 540 / 720 and 960 / 1280 give 0.75; the expected pixels in the table below rest on this
    // factor.
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 0.75f);
    struct Case {
        const char* what;
        // Position and size are in canvas units, and the size is added to the span between the
        // anchors. For the stretched case 720 - 40 = 680 units make 510 pixels, centred at x
        // 15..525; 1280 - 80 = 1200 units make 900 pixels, at y 30..930.
        Vector2 aMin, aMax, pos, size, pivot;
        Vector3 bottomLeft, topRight;  // expected screen pixels
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0.5f, 0.5f}, {195, 442.5f, 0}, {345, 517.5f, 0}},
        {"top left corner", {0, 1}, {0, 1}, {20, -30}, {100, 50}, {0, 1}, {15, 960 - 22.5f - 37.5f, 0}, {90, 960 - 22.5f, 0}},
        {"stretched with margins", {0, 0}, {1, 1}, {0, 0}, {-40, -80}, {0.5f, 0.5f}, {15, 30, 0}, {525, 930, 0}},
        {"bottom bar", {0, 0}, {1, 0}, {0, 60}, {0, 120}, {0.5f, 0.5f}, {0, 0, 0}, {540, 90, 0}},
    };
    for (const auto& c : cases) {
        RectTransform* rt = Element(c.what, canvas, c.aMin, c.aMax, c.pos, c.size, c.pivot);
        ui::UpdateLayout();
        Vector3 w[4];
        rt->GetWorldCorners(w);
        // Corner 0 is the bottom left and corner 2 the top right, so these two fix the whole
        // upright rectangle.
        EXPECT_NEAR(glm::distance(w[0], c.bottomLeft), 0, 0.01f) << c.what;
        EXPECT_NEAR(glm::distance(w[2], c.topRight), 0, 0.01f) << c.what;
    }
}

TEST_F(UiToolkitTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* rt = Element("Bar", canvas, {0.5f, 0}, {0.5f, 0}, {0, 100}, {300, 80});
    // A tween moves the local position; the anchored position follows, and layout keeps it.
    Vector3 lp = rt->transform().localPosition();
    // The write goes past the anchored position on purpose: layout has to take the move over, 100
    // + 630 = 730, rather than put the bar back at 100.
    rt->transform().setLocalPosition(lp + Vector3(0, 630, 0));
    ui::UpdateLayout();
    EXPECT_NEAR(rt->anchoredPosition().y, 730, 1e-3);
    EXPECT_NEAR(rt->transform().localPosition().y, lp.y + 630, 1e-3);
    // A taller screen keeps the bar on its bottom anchor.
    Screen::SetSize(540, 1170);
    // The width still sets the scale, as 540 / 720 = 0.75 is below 1170 / 1280, so the canvas
    // grows to 1560 units high. The local y, counted from the canvas middle, changes with that
    // from 90 to -50, while the distance to the bottom anchor stays 730.
    ui::UpdateLayout();
    EXPECT_NEAR(rt->anchoredPosition().y, 730, 1e-3);
    EXPECT_NEAR(Centre(rt).y, 730 * 0.75f, 0.01f);
}

TEST_F(UiToolkitTest, LayoutGroupsPlaceActiveChildren) {
    RectTransform* row = Element("Row", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    // The first number is the left padding, which moves the start of the row from x -200 to -180.
    h->padding = {20, 0, 0, 0};
    h->childAlignment = TextAnchor::MiddleLeft;
    RectTransform* a = Element("A", row->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 40});
    RectTransform* hidden = Element("Hidden", row->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 40});
    RectTransform* b = Element("B", row->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 40});
    // An inactive child takes neither a place nor a spacing. If it counted, B would sit 60 units
    // further right, at -30 instead of -90.
    hidden->gameObject()->SetActive(false);
    ui::UpdateLayout();
    // Row spans canvas x -200..200; A starts after the padding, B after A and the spacing.
    EXPECT_NEAR(a->transform().localPosition().x, -200 + 20 + 25, 1e-3);
    EXPECT_NEAR(b->transform().localPosition().x, -200 + 20 + 50 + 10 + 30, 1e-3);
    EXPECT_NEAR(a->transform().localPosition().y, 0, 1e-3) << "centred across the row";

    RectTransform* grid = Element("Grid", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    // Two cells go in a row, so the third one opens the second row. Column two covers x -50..50
    // with its centre at 0; row two covers y 50..100 with its centre at 75.
    g->constraintCount = 2;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(Element("Cell", grid->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}));
    ui::UpdateLayout();
    EXPECT_NEAR(cells[1]->transform().localPosition().x, -150 + 150, 1e-3) << "second column";
    EXPECT_NEAR(cells[2]->transform().localPosition().y, 150 - 75, 1e-3) << "second row";
    // The group overrides the child's own width of 10 with the width from cellSize.
    EXPECT_NEAR(cells[2]->size().x, 100, 1e-3);
}

TEST_F(UiToolkitTest, RaycastTopmostFirstAndGroupsBlock) {
    RectTransform* back = Element("Back", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back->gameObject()->AddComponent<Image>();
    RectTransform* panel = Element("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    panel->gameObject()->AddComponent<Image>();
    RectTransform* label = Element("Label", panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    // The label lies under the tested point as well, so without this flag the first raycast would
    // return three hits instead of two.
    label->gameObject()->AddComponent<Image>()->raycastTarget = false;

    auto hits = EventSystem::RaycastAll({270, 480});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, panel->gameObject()) << "drawn later, so on top";
    EXPECT_EQ(hits[1].gameObject, back->gameObject());
    // The panel covers x 195..345 and y 405..555, so near the screen's corner only the full-screen
    // image is left.
    EXPECT_EQ(EventSystem::RaycastAll({10, 10}).size(), 1u);

    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    // The group takes its own object's image out of the raycast, and the touch falls through to
    // what lies behind it.
    group->blocksRaycasts = false;
    hits = EventSystem::RaycastAll({270, 480});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, back->gameObject());

    // A canvas with a lower sorting order lies below, though it was made later.
    GameObject* top = GameObject::Create("Top");
    top->AddComponent<Canvas>()->sortingOrder = -1;
    RectTransform* under = Element("Under", top, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    under->gameObject()->AddComponent<Image>();
    // Hits run from top to bottom, so the last one is the lowest. The sorting order decides
    // between canvases before the order of creation does.
    EXPECT_EQ(EventSystem::RaycastAll({10, 10}).back().gameObject, under->gameObject());

    // Both full-screen images have to go, as either one alone would still put the point over the
    // interface.
    back->gameObject()->SetActive(false);
    under->gameObject()->SetActive(false);
    EXPECT_FALSE(EventSystem::IsScreenPointOverUI({10, 10}));
}

TEST_F(UiToolkitTest, ButtonsClickOnReleaseOverThemOnly) {
    RectTransform* rt = Element("Buy", canvas, {0.5f, 0}, {0.5f, 0}, {0, 120}, {300, 100});
    rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    const Vector2 at(270, 90);  // 120 canvas units up is 90 pixels

    ScriptedInput::Tap(at);
    // The press arrives in this first frame, which is why the pointer is already over the button;
    // the click is counted by the end of the next one.
    Step(1);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    Step(1);
    EXPECT_EQ(clicks, 1);

    ScriptedInput::Press(at);
    // The button covers y 52.5..127.5, so the drag ends far above it before the release. The eight
    // frames that follow leave room for the press, four drag frames and the release.
    ScriptedInput::Drag({270, 600}, 4);
    ScriptedInput::Release();
    Step(8);
    EXPECT_EQ(clicks, 1) << "released away from the button";

    button->interactable = false;
    ScriptedInput::Tap(at);
    Step(3);
    EXPECT_EQ(clicks, 1) << "not interactable";
    // The button's own flag goes back on first, so that only the group can be what stops the next
    // tap.
    button->interactable = true;
    rt->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    ScriptedInput::Tap(at);
    Step(3);
    EXPECT_EQ(clicks, 1) << "group not interactable";

    // A copied button does not call the original's listeners.
    GameObject* copy = GameObject::Instantiate(rt->gameObject(), &canvas->transform());
    EXPECT_EQ(copy->GetComponent<Button>()->onClick.listenerCount(), 0);
}

TEST_F(UiToolkitTest, SpriteAtlasFromFile) {
    const auto dir = std::filesystem::path(FM_BINARY_DIR) / "ui_atlas_test" / "Resources" / "Atlas";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> px(8 * 4 * 4, 0);
    // Row 0 is the top row in the PNG data. Only its texels 4 to 7 get full red and alpha; the
    // others stay transparent black.
    for (int x = 4; x < 8; ++x) px[static_cast<size_t>(x) * 4] = 255, px[static_cast<size_t>(x) * 4 + 3] = 255;  // top row, right half red
    ASSERT_TRUE(stbi_write_png((dir / "Icons.png").string().c_str(), 8, 4, 4, px.data(), 8 * 4));
    // The rectangles are x, y, width, height from the top left. The one named bad ends at column 6
    // + 4 = 10 of an image 8 wide, so it is logged and dropped while the other two load. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(dir / "Icons.json") << R"({"image": "Icons.png", "sprites": {"red": [4, 0, 4, 1], "all": [0, 0, 8, 4], "bad": [6, 0, 4, 4]}})";
    std::ofstream(dir / "Broken.json") << R"({"sprites": {}})";
    // The paths are shared by the whole process, so the old ones are kept here and put back at the
    // end for the tests that follow.
    const std::string oldData = Paths::DataDir(), oldContent = Paths::ContentDir();
    // The content directory is the folder above Resources, and atlas names such as Atlas/Icons are
    // resolved below Resources.
    Paths::Init((std::filesystem::path(FM_BINARY_DIR) / "ui_atlas_test" / "data").string(), (dir.parent_path().parent_path()).string());

    auto atlas = SpriteAtlas::LoadAsset("Atlas/Icons");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(log.Contains("sprite bad lies outside"));
    EXPECT_EQ(atlas->spriteCount(), 2);
    auto red = atlas->GetSprite("red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->size(), Vector2(4, 1));
    // The top row of the image is the highest v.
    EXPECT_FLOAT_EQ(red->uv.y, 0.75f);
    EXPECT_FLOAT_EQ(red->uv.w, 1.0f);
    // Column 5 lies within the red run 4..7, and row 3 is the top one because GetPixel counts from
    // the bottom.
    const Color c = red->texture->GetPixel(5, 3);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_EQ(atlas->GetSprite("missing"), nullptr);
    EXPECT_EQ(SpriteAtlas::LoadAsset("Atlas/Broken"), nullptr);
    EXPECT_EQ(SpriteAtlas::LoadAsset("Atlas/None"), nullptr);
    EXPECT_TRUE(log.Contains("sprite atlas not found: Atlas/None"));
    // A single sprite is addressed by the atlas name, a colon and the sprite name.
    EXPECT_TRUE(LoadSprite("Atlas/Icons:red"));
    Paths::Init(oldData, oldContent);
}

}  // namespace

namespace {

TEST_F(UiToolkitTest, CanvasScalerKeepsTheReferenceWholeOnEveryWindowShape) {
    struct Case {
        int w, h;
        // The scale is the smaller of width / 720 and height / 1280, which keeps the whole
        // reference visible. For 1280 x 720 the ratios are 1.78 and 0.5625; the second wins and
        // the canvas becomes about 2276 units wide.
        float scale;
        Vector2 canvasSize;
    } cases[] = {
        {540, 960, 0.75f, {720, 1280}},
        {1080, 1920, 1.5f, {720, 1280}},
        {1280, 720, 0.5625f, {1280 / 0.5625f, 1280}},  // landscape: full height, more room across
        {1080, 2340, 1.5f, {720, 1560}},                // a tall phone: more room up and down
    };
    auto* c = canvas->GetComponent<Canvas>();
    // A width of 0 adds nothing to the stretched anchors, so the bar is as wide as the canvas. Its
    // centre lies 60 units below the top edge, half its height, so it touches the edge exactly.
    RectTransform* topBar = Element("TopBar", canvas, {0, 1}, {1, 1}, {0, -60}, {0, 120});
    for (const auto& k : cases) {
        Screen::SetSize(k.w, k.h);
        ui::UpdateLayout();
        EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4f) << k.w << "x" << k.h;
        EXPECT_NEAR(c->canvasSize().x, k.canvasSize.x, 0.05f) << k.w << "x" << k.h;
        EXPECT_NEAR(c->canvasSize().y, k.canvasSize.y, 0.05f) << k.w << "x" << k.h;
        // The top bar spans the width and hugs the top edge at any shape.
        Vector3 w[4];
        topBar->GetWorldCorners(w);
        EXPECT_NEAR(w[1].y, static_cast<float>(k.h), 0.01f);
        EXPECT_NEAR(w[2].x - w[1].x, static_cast<float>(k.w), 0.01f);
        EXPECT_NEAR(w[1].y - w[0].y, 120 * k.scale, 0.01f);
        // Screen and canvas points convert both ways.
        const Vector2 p = c->ScreenToCanvas({static_cast<float>(k.w), 0});
        EXPECT_NEAR(p.x, k.canvasSize.x * 0.5f, 0.05f);
        EXPECT_NEAR(p.y, -k.canvasSize.y * 0.5f, 0.05f);
        EXPECT_NEAR(glm::distance(c->CanvasToScreen(p), Vector2(static_cast<float>(k.w), 0)), 0, 0.01f);
    }
    // The other modes.
    EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, {720, 1280}, ScreenMatchMode::Shrink, 0), 1280.0f / 720.0f, 1e-4f);
    EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, {720, 1280}, ScreenMatchMode::MatchWidthOrHeight, 1), 0.5625f, 1e-4f);
    // The halfway blend multiplies rather than adds: the square root of 1.778 x 0.5625 is 1, where
    // a plain average would give about 1.17.
    EXPECT_NEAR(Canvas::ScaleFor({1280, 720}, {720, 1280}, ScreenMatchMode::MatchWidthOrHeight, 0.5f), 1.0f, 1e-4f);
}

}  // namespace
