// Preferred sizes of layout groups and texts applied to their elements.
#include "platform/ui/ContentSizeFitter.h"

#include "platform/GameObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace engine {

namespace {
// Sizes elements to the preferred size of their layout group or text. Fitters enter a shared list
// in OnEnable and leave it in OnDisable or the destructor; FitAll takes the active ones from it
// and runs Fit on each, children before parents.
std::vector<ContentSizeFitter*>& Fitters() {
    static auto* list = new std::vector<ContentSizeFitter*>();  // never destroyed, like the canvas list
    return *list;
}
int Depth(const Component* c) {
    int d = 0;
    for (const Transform* t = c->transform().parent(); t; t = t->parent()) ++d;
    return d;
}
}  // namespace

void ContentSizeFitter::Fit() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt || (horizontalFit == Fit::Unconstrained && verticalFit == Fit::Unconstrained)) return;
    // A negative width means no source has answered yet; a preferred width of 0 is a real answer
    // and is applied.
    Vector2 want(-1, -1);
    // The first enabled layout group decides, and the text is asked only when there is none.
    for (auto* lg : gameObject()->GetComponents<LayoutGroup>())
        if (lg->enabled()) {
            want = lg->PreferredSize();
            break;
        }
    if (want.x < 0)
        if (auto* t = GetComponent<Text>()) want = t->preferredSize();
    if (want.x < 0) return;
    if (horizontalFit == Fit::PreferredSize) rt->SetSizeWithCurrentAnchors(0, want.x);
    if (verticalFit == Fit::PreferredSize) rt->SetSizeWithCurrentAnchors(1, want.y);
}

void ContentSizeFitter::FitAll() {
    auto& list = Fitters();
    if (list.empty()) return;
    std::vector<std::pair<int, ContentSizeFitter*>> order;
    order.reserve(list.size());
    for (auto* f : list)
        if (f->isActiveAndEnabled()) order.emplace_back(Depth(f), f);
    // Depths 1, 3, 2 run as 3, 2, 1, so a parent measures children that already have their fitted
    // size. Fitters of equal depth keep their list order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [d, f] : order) f->Fit();
}

void ContentSizeFitter::OnEnable() { Fitters().push_back(this); }
void ContentSizeFitter::OnDisable() { std::erase(Fitters(), this); }
ContentSizeFitter::~ContentSizeFitter() { std::erase(Fitters(), this); }

}  // namespace engine
