// The overlay is an ordinary canvas on top of every other, refreshed after each drawn frame. Frame
// times are measured on the wall clock: they describe the machine, not the game.
#include "platform/ui/DebugOverlay.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <chrono>

namespace engine {

namespace {
// Builds and removes a small panel that shows frame time and drawing counts. Toggle creates the
// objects and registers Refresh as a render hook, or destroys them and removes the hook. At each
// call Refresh measures the time since the previous one, smooths it and writes the result of
// text() into the label. The references, hook id and timing values here are shared by all of them.
Ref<GameObject> gRoot;
Ref<Text> gLabel;
int gHook = 0;
std::chrono::steady_clock::time_point gLastDraw;
double gSmoothedMs = 0;

void Refresh() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - gLastDraw).count();
    gLastDraw = now;
    // Zero marks a fresh start, so the first measurement is taken whole. After that each frame
    // counts for a tenth: 10 ms smoothed and a 20 ms frame give 11 ms.
    gSmoothedMs = gSmoothedMs <= 0 ? ms : gSmoothedMs * 0.9 + ms * 0.1;
    if (Text* t = gLabel.Get()) t->text = DebugOverlay::text();
}
}  // namespace

bool DebugOverlay::shown() { return static_cast<bool>(gRoot); }

std::string DebugOverlay::text() {
    if (!shown()) return {};
    const FrameStats s = Renderer::lastFrameStats();
    // Before the first measurement there is no time to divide by, so the rate reads 0.
    const double fps = gSmoothedMs > 0 ? 1000.0 / gSmoothedMs : 0;
    return fmt::format("{:.1f} ms  {:.0f} fps  x{}\n{} draw calls  {} meshes\n{} triangles  {} ui quads", gSmoothedMs, fps,
                       Engine::speed(), s.drawCalls, s.meshInstances, s.triangles, s.uiQuads);
}

void DebugOverlay::Toggle() {
    if (GameObject* root = gRoot.Get()) {
        GameObject::Destroy(root);
        gRoot = {};
        gLabel = {};
        // Id 0 stands for no hook registered.
        if (gHook) Engine::RemoveFrameHook(gHook);
        gHook = 0;
        return;
    }
    GameObject* root = GameObject::Create("DebugOverlay");
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = 32000;
    GameObject* panel = GameObject::Create("Panel", &root->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    // Anchors and pivot share the bottom left corner, so the position below is the gap from that
    // corner.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0, 0);
    rt->sizeDelta = Vector2(460, 100);
    rt->setAnchoredPosition(Vector2(8, 8));
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    GameObject* label = GameObject::Create("Text", &panel->transform());
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->anchorMin = Vector2(0, 0);
    lrt->anchorMax = Vector2(1, 1);
    lrt->sizeDelta = Vector2(-16, -10);
    Text* text = label->AddComponent<Text>();
    text->fontSize = 20;
    text->font = "DejaVuSansMono";
    text->color = Color(0.6f, 1.0f, 0.6f, 1.0f);
    gRoot = Ref<GameObject>(root);
    gLabel = Ref<Text>(text);
    // Timing restarts here; otherwise the first frame would include all the time the overlay was
    // hidden.
    gLastDraw = std::chrono::steady_clock::now();
    gSmoothedMs = 0;
    gHook = Engine::AddFrameHook(FramePhase::Render, Refresh);
}

}  // namespace engine
