// Canvas scaling and ordering.
#include "platform/ui/Canvas.h"

#include "platform/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::vector<Canvas*>& CanvasList() {
    // Never destroyed: components may still leave it while the process exits.
    static auto* list = new std::vector<Canvas*>();
    return *list;
}
uint64_t gNextOrder = 1;
}  // namespace

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    const float rw = std::max(referenceResolution.x, 1.0f), rh = std::max(referenceResolution.y, 1.0f);
    const float lw = std::log2(static_cast<float>(Screen::width()) / rw);
    const float lh = std::log2(static_cast<float>(Screen::height()) / rh);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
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
    mOrder = gNextOrder++;
    CanvasList().push_back(this);
}

void Canvas::OnDisable() { std::erase(CanvasList(), this); }
Canvas::~Canvas() { std::erase(CanvasList(), this); }

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : CanvasList())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingLayerIndex() != b->sortingLayerIndex()) return a->sortingLayerIndex() < b->sortingLayerIndex();
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->mOrder < b->mOrder;
    });
    return out;
}

}  // namespace engine
