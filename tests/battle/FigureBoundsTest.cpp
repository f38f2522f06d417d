// A figure's screen rectangle is where the camera puts the corners of its parts' boxes.
#include "battle/FigureBounds.h"

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "support/EngineTest.h"

#include <algorithm>

using engine::Vector3;

namespace {

// Builds a one-box figure and a camera, asks FigureBounds for the screen rectangle, then works out
// the same rectangle by hand from the box's eight corners. Both ways use the same part and camera,
// so a difference can only come from how the corners are projected or gathered.
class FigureBoundsTest : public fmtest::EngineTest {};

// The rectangle matches Camera::WorldToScreenPoint of the box's corners to the last bit, for a
// tilted perspective camera drawing into part of a landscape screen.
TEST_F(FigureBoundsTest, TheRectangleIsTheCamerasProjectionOfThePartsCorners) {
    engine::Screen::SetSize(1280, 720);
    engine::GameObject* camGo = engine::GameObject::Create("Camera");
    camGo->transform().setPosition({1, 9, -12});
    camGo->transform().setRotation(engine::Quat::Euler(35, 8, 0));
    auto* cam = camGo->AddComponent<engine::Camera>();
    // Shares of the screen: on 1280 x 720 the view starts 128 pixels in from the side and is 1024
    // wide and 648 high, so an offset or scale left out would show.
    cam->rect = {0.1f, 0.05f, 0.8f, 0.9f};

    engine::GameObject* figure = engine::GameObject::Create("Figure");
    engine::GameObject* part = engine::GameObject::Create("Part");
    part->transform().SetParent(&figure->transform());
    part->transform().setPosition({0.7f, 1.2f, 0.4f});
    part->transform().setRotation(engine::Quat::Euler(0, 30, 10));
    part->transform().setLocalScale({0.5f, 1.5f, 0.8f});
    part->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::Primitive(engine::PrimitiveType::Box);
    part->AddComponent<engine::MeshRenderer>();

    const auto rect = FigureBounds::ScreenRect(*figure, *cam);
    ASSERT_TRUE(rect.has_value());
    const engine::Mesh& box = *engine::Mesh::Primitive(engine::PrimitiveType::Box);
    const Vector3 c = box.boundsCenter(), e = box.boundsExtents();
    const engine::Matrix4& m = part->transform().localToWorldMatrix();
    // Starts inside out, so the first corner replaces all four bounds.
    FigureBounds::Rect want{1e30f, 1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks a side on one axis: i = 5 (binary 101) gives +x, -y, +z.
        const Vector3 local(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
        const Vector3 s = cam->WorldToScreenPoint(Vector3(m * engine::Vector4(local, 1)));
        want = {std::min(want.minX, s.x), std::min(want.minY, s.y), std::max(want.maxX, s.x), std::max(want.maxY, s.y)};
    }
    // Compared without tolerance: ScreenRect has to round just as WorldToScreenPoint does, so even
    // reordering its arithmetic can fail here.
    EXPECT_EQ(rect->minX, want.minX);
    EXPECT_EQ(rect->minY, want.minY);
    EXPECT_EQ(rect->maxX, want.maxX);
    EXPECT_EQ(rect->maxY, want.maxY);
}

}  // namespace
