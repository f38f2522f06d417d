// A camera drawn over the interface inside a part of the screen: where its points land, that it
// never counts as the main camera, and that it paints only its own layer inside its rectangle,
// leaving the interface to show around its model.
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

#include <filesystem>

namespace {

using namespace engine;

class OverlayCameraTest : public fmtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(540, 960);
        GameObject* go = GameObject::Create("Main Camera");
        go->setTag("MainCamera");
        go->transform().setPosition({0, 0, -10});
        world = go->AddComponent<Camera>();
        world->backgroundColor = Color(0, 1, 0, 1);
        GameObject* o = GameObject::Create("Preview");
        o->transform().setPosition({0, -1000, -6});
        overlay = o->AddComponent<Camera>();
        overlay->overInterface = true;
        overlay->cullingMask = 1 << Layers::Preview;
        overlay->rect = {0.25f, 0.5f, 0.5f, 0.25f};
        overlay->depth = -5;  // below the world camera's depth, still drawn after the interface
    }
    Camera* world = nullptr;
    Camera* overlay = nullptr;
};

TEST_F(OverlayCameraTest, PointsLandInsideItsRectangleAndTheWorldCameraStaysMain) {
    EXPECT_EQ(Camera::main(), world);
    const auto cams = Camera::allCameras();
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams.back(), overlay);
    EXPECT_FLOAT_EQ(overlay->aspect(), 270.0f / 240.0f);
    const Vector3 mid = overlay->WorldToScreenPoint({0, -1000, 0});
    EXPECT_NEAR(mid.x, 270, 1e-3);
    EXPECT_NEAR(mid.y, 600, 1e-3);
    const Ray r = overlay->ScreenPointToRay(Vector2(400, 700));
    const Vector3 back = overlay->WorldToScreenPoint(r.origin + r.direction * 5.0f);
    EXPECT_NEAR(back.x, 400, 1e-2);
    EXPECT_NEAR(back.y, 700, 1e-2);
}

TEST_F(OverlayCameraTest, DrawsItsModelOverThePanelAndLeavesThePanelAroundIt) {
    RegisterEngineComponents();
    if (!Renderer::EnsureOffscreenContext(540, 960)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    Screen::SetSize(540, 960);
    // A blue panel over the whole screen.
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    panel->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    // A white box in front of the preview camera, and one in front of the world camera on the
    // preview layer, which the world camera draws but the panel covers.
    for (Vector3 p : {Vector3(0, -1000, 0), Vector3(0, 0, 0)}) {
        GameObject* box = GameObject::Create("Box");
        box->setLayer(Layers::Preview);
        box->transform().setPosition(p);
        box->AddComponent<MeshRenderer>()->meshName = "box";
    }
    Step();
    const std::string path = (std::filesystem::path(FM_BINARY_DIR) / "overlay_camera.png").string();
    ASSERT_TRUE(Renderer::Screenshot(path));
    auto img = Texture::FromFile(path);
    ASSERT_TRUE(img);
    auto at = [&](int x, int y) { return img->GetPixel(x, y); };
    const Color box = at(270, 600), inRect = at(145, 485), outside = at(270, 460);
    EXPECT_GT(box.r, 0.3f) << "the box is drawn over the panel";
    EXPECT_GT(box.g, 0.3f);
    EXPECT_NEAR(inRect.b, 1, 0.02) << "no background cleared inside the rectangle";
    EXPECT_LT(inRect.r + inRect.g, 0.05f);
    EXPECT_NEAR(outside.b, 1, 0.02) << "the panel covers the world, box and all";
    EXPECT_LT(outside.r + outside.g, 0.05f);
}

}  // namespace
