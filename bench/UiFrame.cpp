// One interface frame as big as the menu's unit collection: 200 elements, 60 of them text labels
// (names with outlines, levels, a gold counter that changes every frame), in cards of a panel.
// Measured: main-thread CPU of laying out and building the draw list, and the whole frame drawn
// offscreen; counters give draw calls and quads. The anchor is the same number of plain
// rectangles built in the same run, so the figures read as ratios on any machine. Arg 2 is the
// collection with a light sweep crossing every card's frame all the time (each its own material,
// as ImageFlashEffect gives them): the cost of the sweep against Arg 1.
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

RectTransform* Element(Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* e = GameObject::Create("Element", parent);
    auto* rt = e->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vector2(0, 1);
    rt->pivot = {0, 1};
    rt->sizeDelta = size;
    rt->setAnchoredPosition(pos);
    return rt;
}

std::shared_ptr<SpriteAtlas> gAtlas;
Text* gCounter = nullptr;

// 200 elements: a panel, a title, and 22 cards of 9 (frame, portrait, badge, 3 stars, name, level, count).
void BuildCollection(bool plain, bool sweep = false) {
    Engine::ResetForTests();
    SceneManager::CreateScene("Bench");
    if (!gAtlas) {
        auto tex = std::make_shared<Texture>(256, 256);
        gAtlas = SpriteAtlas::FromRects(tex, {{"panel", {0, 0, 64, 64}}, {"head", {64, 0, 64, 64}}, {"star", {128, 0, 32, 32}}, {"badge", {160, 0, 32, 32}}});
        gAtlas->SetBorder("panel", {16, 16, 16, 16});
    }
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    int elements = 0, labels = 0;
    auto image = [&](RectTransform* rt, const char* sprite) {
        auto* img = rt->gameObject()->AddComponent<Image>();
        ++elements;
        if (plain) return;
        img->setSprite(gAtlas->GetSprite(sprite));
        if (std::string(sprite) == "panel") img->type = Image::Type::Sliced;
    };
    auto text = [&](RectTransform* rt, std::string s, int size, bool outline) {
        ++elements;
        if (plain) {
            rt->gameObject()->AddComponent<Image>();
            return static_cast<Text*>(nullptr);
        }
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = std::move(s);
        t->fontSize = size;
        t->alignment = TextAnchor::MiddleCenter;
        if (outline) rt->gameObject()->AddComponent<Outline>()->effectDistance = {2, -2};
        ++labels;
        return t;
    };
    RectTransform* panel = Element(&canvas->transform(), {10, -10}, {700, 1260});
    panel->anchorMin = panel->anchorMax = {0, 1};
    image(panel, "panel");
    Text* counter = text(Element(&panel->transform(), {20, -10}, {300, 50}), "12345", 36, true);
    for (int c = 0; elements < 200; ++c) {
        const float x = 20.0f + static_cast<float>(c % 3) * 225.0f, y = -70.0f - static_cast<float>(c / 3) * 160.0f;
        RectTransform* card = Element(&panel->transform(), {x, y}, {215, 150});
        image(card, "panel");
        if (sweep) {
            auto m = std::make_shared<Material>(ShaderKind::UiFlash);
            m->SetColor("_LightColor", Color(1, 1, 1, 1));
            m->SetFloat("_LightPower", 1);
            m->SetFloat("_LightDuration", 1);
            m->SetFloat("_LightInterval", 1);  // always crossing: the dearest case
            card->gameObject()->GetComponent<Image>()->material = m;
        }
        image(Element(&card->transform(), {10, -10}, {90, 90}), "head");
        image(Element(&card->transform(), {80, -10}, {30, 30}), "badge");
        for (int s = 0; s < 3 && elements < 200; ++s) image(Element(&card->transform(), {110.0f + static_cast<float>(s) * 32.0f, -20}, {30, 30}), "star");
        if (elements < 200) text(Element(&card->transform(), {10, -105}, {195, 40}), "Knight " + std::to_string(c), 24, true);
        if (elements < 200) text(Element(&card->transform(), {110, -60}, {95, 30}), "Lv " + std::to_string(c % 8 + 1), 20, false);
        if (elements < 200 && labels < 60) text(Element(&card->transform(), {110, -85}, {95, 20}), std::to_string(c * 7 % 50) + "/50", 16, false);
    }
    gCounter = counter;
    (void)labels;
}

void Tick(int64_t frame) {
    if (gCounter) gCounter->text = std::to_string(12345 + frame);
}

// Main-thread work of one frame: layout and geometry. Arg 1: the collection; 0: plain rectangles
// (anchor); 2: the collection with its cards' frames sweeping.
void BM_UiFrameCpu(benchmark::State& state) {
    RegisterEngineComponents();
    Screen::SetSize(540, 960);
    BuildCollection(state.range(0) == 0, state.range(0) == 2);
    UiDrawList list;
    ui::BuildDrawList(list);  // first frame rasterises the labels
    int64_t frame = 0;
    for (auto _ : state) {
        Tick(++frame);
        list.Clear();
        ui::BuildDrawList(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["batches"] = static_cast<double>(list.batches.size());
    state.counters["quads"] = static_cast<double>(list.quadCount());
}
BENCHMARK(BM_UiFrameCpu)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole frame drawn offscreen (software rasteriser in CI): draw calls as a counter.
void BM_UiFrameDrawn(benchmark::State& state) {
    RegisterEngineComponents();
    if (!Renderer::EnsureOffscreenContext(540, 960)) {
        state.SkipWithError("no OpenGL 3.3 core context");
        return;
    }
    Screen::SetSize(540, 960);
    BuildCollection(state.range(0) == 0, state.range(0) == 2);
    Renderer::RenderFrame();
    Renderer::Finish();
    int64_t frame = 0;
    for (auto _ : state) {
        Tick(++frame);
        Renderer::RenderFrame();
        Renderer::Finish();
    }
    const FrameStats s = Renderer::lastFrameStats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["ui_quads"] = s.uiQuads;
}
BENCHMARK(BM_UiFrameDrawn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
