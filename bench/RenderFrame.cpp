// Frame time of a busy battle view on the software rasteriser: 500 figures of 5 primitives each and
// 50 interface elements at 540 x 960, drawn offscreen.
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

// Measures drawing alone: the scene is built and stepped once, then the same still picture is
// rendered repeatedly. BM_RenderFrame first obtains the offscreen context and sets the screen
// size, then has BuildScene lay out the world, which calls AddPart five times per figure to hang
// coloured primitives under it. The two benchmark arguments set the number of figures and
// interface elements, so either share of the cost can be taken away.
void AddPart(GameObject* parent, const char* mesh, Vector3 pos, Vector3 scale, Color c) {
    GameObject* p = GameObject::Create(mesh, &parent->transform());
    p->transform().setLocalPosition(pos);
    p->transform().setLocalScale(scale);
    auto* r = p->AddComponent<MeshRenderer>();
    r->meshName = mesh;
    r->color = c;
}

// Either count may be 0: its loop then does nothing, leaving the camera, the ground and an empty
// canvas as the base cost.
void BuildScene(int figures, int elements) {
    // BM_RenderFrame leaves its scene standing, so the reset here is what keeps one case's objects
    // out of the next.
    Engine::ResetForTests();
    SceneManager::CreateScene("Bench");
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 14, -16});
    cam->transform().setEulerAngles({40, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 55;
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().setLocalScale({3, 1, 3});
    ground->AddComponent<MeshRenderer>()->meshName = "plane";
    for (int i = 0; i < figures; ++i) {
        GameObject* f = GameObject::Create("Figure");
        // Rows of 25, 0.9 apart. Figure 499 is column 24, row 19, which puts it at x = 10.6, z =
        // 11.1.
        f->transform().setPosition({static_cast<float>(i % 25) * 0.9f - 11.0f, 0, static_cast<float>(i / 25) * 0.9f - 6.0f});
        f->AddComponent<BlobShadow>();
        // A row holds an odd number of figures, so the colours alternate along both axes: figure 0
        // is red, and figures 1 and 25 beside and behind it are blue.
        const Color side = i % 2 ? Color(0.23f, 0.44f, 0.85f) : Color(0.75f, 0.22f, 0.17f);
        AddPart(f, "cylinder", {0, 0.35f, 0}, {0.4f, 0.5f, 0.4f}, side);
        AddPart(f, "sphere", {0, 0.75f, 0}, {0.3f, 0.3f, 0.3f}, Color(0.95f, 0.79f, 0.63f));
        AddPart(f, "cone", {0, 0.97f, 0}, {0.32f, 0.2f, 0.32f}, Color(0.6f, 0.64f, 0.68f));
        AddPart(f, "box", {-0.25f, 0.4f, 0.08f}, {0.05f, 0.35f, 0.3f}, Color(0.78f, 0.64f, 0.23f));
        AddPart(f, "box", {0.26f, 0.5f, 0.15f}, {0.04f, 0.55f, 0.04f}, Color(0.87f, 0.87f, 0.87f));
    }
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < elements; ++i) {
        GameObject* e = GameObject::Create("Element", &canvas->transform());
        auto* rt = e->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0, 1);
        rt->sizeDelta = {130, 60};
        // Steps of 140 by 70 leave a gap of 10 between elements of 130 by 60, so none overlap.
        // Element 7 is column 2, row 1, at (360, -130).
        rt->setAnchoredPosition({80.0f + static_cast<float>(i % 5) * 140.0f, -60.0f - static_cast<float>(i / 5) * 70.0f});
        // Odd elements are text and even ones translucent images, so 50 elements give 25 of each.
        if (i % 2) {
            auto* t = e->AddComponent<Text>();
            t->text = "Lv " + std::to_string(i);
            t->alignment = TextAnchor::MiddleCenter;
        } else {
            e->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.15f, 0.7f);
        }
    }
}

void BM_RenderFrame(benchmark::State& state) {
    RegisterEngineComponents();
    if (!Renderer::EnsureOffscreenContext(540, 960)) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    Screen::SetSize(540, 960);
    BuildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The single step comes before the timed loop, so no behaviour updates are counted in the
    // frame time.
    Engine::Step();
    // One untimed frame first, so that work done just once on the first draw stays out of the
    // figures.
    Renderer::RenderFrame();
    Renderer::Finish();
    for (auto _ : state) {
        Renderer::RenderFrame();
        // Finish is inside the timed loop, so its cost counts as part of the frame.
        Renderer::Finish();
    }
    // These are the counts of the last frame, not totals over the run; the scene does not change
    // between frames.
    const FrameStats s = Renderer::lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.meshInstances;
    state.counters["triangles"] = s.triangles;
    state.counters["ui_quads"] = s.uiQuads;
}
// Arguments: figures, interface elements. The first is the target case; the others split its cost.
BENCHMARK(BM_RenderFrame)->Args({500, 50})->Args({500, 0})->Args({0, 50})->Args({0, 0})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
