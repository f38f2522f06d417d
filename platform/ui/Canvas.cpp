// Canvas scaling and ordering.
#include "platform/ui/Canvas.h"

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Keeps a process-wide list of enabled canvases and converts between screen pixels and canvas
// units. OnEnable lists a canvas under a fresh order number, OnDisable and the destructor take it
// out, and RootCanvasesInOrder filters and sorts a copy of the list. The conversions go through
// scaleFactor, which a nested canvas asks of its root, so a whole tree shares one scale.
std::vector<Canvas*>& CanvasList() {
    // Never destroyed: components may still leave it while the process exits.
    static auto* list = new std::vector<Canvas*>();
    return *list;
}
uint64_t gNextOrder = 1;
}  // namespace

// Sizes are raised to at least 1, which keeps the ratios positive and the logarithms below
// defined. A 1440 × 1920 screen over 720 × 1280 gives ratios 2 and 1.5: Expand takes 1.5, Shrink
// takes 2.
float Canvas::ScaleFor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
    const float sx = std::max(screen.x, 1.0f) / std::max(reference.x, 1.0f);
    const float sy = std::max(screen.y, 1.0f) / std::max(reference.y, 1.0f);
    switch (mode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    const float lw = std::log2(sx), lh = std::log2(sy);
    // Blending logarithms treats doubling and halving as equal: ratios 2 and 0.5 at match 0.5 give
    // 1, where a plain average gives 1.25.
    return std::exp2(lw + (lh - lw) * std::clamp(match, 0.0f, 1.0f));
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    return ScaleFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, referenceResolution, screenMatchMode, matchWidthOrHeight);
}

Vector2 Canvas::canvasSize() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    const Vector2 mid(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f);
    return (screen - mid) / scaleFactor();
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    const Vector2 mid(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f);
    return mid + p * scaleFactor();
}

Vector2 Canvas::WorldToCanvas(Vector3 world, const Camera* camera) const {
    if (!camera) camera = Camera::main();
    if (!camera) return {0, 0};
    const Vector3 sp = camera->WorldToScreenPoint(world);
    return ScreenToCanvas({sp.x, sp.y});
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Does not stop at the nearest canvas: the last one found on the way up is the root.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
}

int Canvas::sortingLayerIndex() const {
    if (sortingLayerName == "UI") return 1;
    if (sortingLayerName == "Top") return 2;
    return 0;
}

void Canvas::Awake() {
    // Every canvas is an interface rectangle.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // Taken anew at each enabling, so a canvas switched off and on again goes above its equals.
    mOrder = gNextOrder++;
    CanvasList().push_back(this);
}

void Canvas::OnDisable() { std::erase(CanvasList(), this); }
// Erasing an absent pointer does nothing, so this may follow OnDisable.
Canvas::~Canvas() { std::erase(CanvasList(), this); }

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : CanvasList())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingLayerIndex() != b->sortingLayerIndex()) return a->sortingLayerIndex() < b->sortingLayerIndex();
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // Order numbers differ between listed canvases, so ties are settled and the unstable sort
        // stays predictable.
        return a->mOrder < b->mOrder;
    });
    return out;
}

bool CanvasGroup::AllowsInteraction(const Transform& from) {
    for (const Transform* t = &from; t; t = t->parent()) {
        if (const auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
            // Tested before ignoreParentGroups: a group that ignores its parents still blocks with
            // its own switch.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

}  // namespace engine
