// The interface rectangle check: buttons on screen, no shared touch areas in front, no clipped text.
#include "platform/ui/UiRectCheck.h"

#include "platform/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace engine {

namespace {

// The screen rectangle around an element's four corners.
Rect ScreenRect(const RectTransform& rt) {
    // Taking the smallest and largest value over all four corners keeps this right for a turned or
    // mirrored element, where corner 0 need not be the lower left one. A turned element gets the
    // upright box around it, which is larger than the element itself.
    Vector3 c[4];
    rt.GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet get a size of 0, never a negative one: x ranges 0 to 10 and 20 to 30
// give x0 = 20 and x1 = 10, so the width is max(0, -10) = 0. Callers therefore test the width and
// height and not the position.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Clipped(const Rect& r, const UiClip& clip) {
    if (!clip.enabled) return r;
    return Intersect(r, {static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.width), static_cast<float>(clip.height)});
}

// The control a touch on this object presses: a button or a slider on it or above it.
Behaviour* ControlFor(GameObject* go) {
    // The nearest enabled control wins, and on one object a button goes before a slider. A
    // disabled control is passed over and the climb goes on, so its touches may count for a
    // control further up.
    for (Transform* t = &go->transform(); t; t = t->parent()) {
        if (auto* b = t->gameObject()->GetComponent<Button>(); b && b->enabled()) return b;
        if (auto* s = t->gameObject()->GetComponent<Slider>(); s && s->enabled()) return s;
    }
    return nullptr;
}

// Labels that show: active, under no group at alpha 0.
void CollectTexts(GameObject* go, float alpha, std::vector<Text*>& out) {
    if (!go->activeInHierarchy()) return;
    // A group multiplies the alpha from above, so 0.5 inside 0.5 gives 0.25, while one that
    // ignores its parents starts again from its own value. Walk in UiSystem.cpp computes alpha the
    // same way; change both together.
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    if (alpha <= 0.0f) return;
    for (Text* t : go->GetComponents<Text>())
        if (t->enabled() && t->color.a > 0.0f && !t->text.empty() && t->fontSize > 0) out.push_back(t);
    for (Transform* c : go->transform().children()) CollectTexts(c->gameObject(), alpha, out);
}

std::string RectText(const Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.0f, %.0f) %.0f x %.0f", r.x, r.y, r.width, r.height);
    return b;
}

}  // namespace

// Climbs from the element to its root and puts each parent's name in front, so the root ends up
// first.
std::string UiRectCheck::PathOf(const Transform& t) {
    std::string path = t.gameObject()->name();
    for (const Transform* p = t.parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    return path;
}

std::vector<UiRectProblem> UiRectCheck::Run() {
    // The list itself is not read again. It is built for the measuring, which has to happen before
    // the DrawnSize calls further down.
    UiDrawList drawn;
    ui::BuildDrawList(drawn);  // lays out, and measures every label that shows
    const UiHitList hits = EventSystem::HitList();
    const Rect window{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    std::vector<UiRectProblem> problems;

    // The controls that take touches, each once, with the depth of its topmost touch target.
    struct Control {
        Behaviour* control;
        Rect rect;
        int depth;
    };
    std::vector<Control> controls;
    std::map<Behaviour*, size_t> index;
    // HitList counts depths from 1, so -1 lets every control through the depth tests below when
    // nothing covers the screen.
    int frontBlocker = -1;  // depth of the last element taking touches over the whole screen
    for (const UiHitList::Target& t : hits.targets) {
        const Rect r = Clipped(ScreenRect(*t.rect), t.clip);
        // Each edge may fall short by the tolerance: in a window 1080 wide, a target from x = 1 to
        // x = 1079 still covers it. Targets come in drawing order, so the last assignment is the
        // topmost cover. This runs before the control lookup because a backdrop often has no
        // control and would be skipped there.
        if (r.xMin() <= window.xMin() + kTolerance && r.yMin() <= window.yMin() + kTolerance && r.xMax() >= window.xMax() - kTolerance &&
            r.yMax() >= window.yMax() - kTolerance)
            frontBlocker = t.depth;
        Behaviour* c = ControlFor(t.gameObject);
        if (!c) continue;
        auto* rt = c->gameObject()->GetComponent<RectTransform>();
        if (!rt) continue;
        // The rectangle is the control's own, not that of the graphic that was hit, but it is cut
        // by the masks above that graphic.
        const Rect cr = Clipped(ScreenRect(*rt), t.clip);
        if (cr.width <= 0 || cr.height <= 0) continue;  // scrolled out of its list
        // A control can own several touch targets, such as its background and an icon. Depths only
        // rise along the list, so overwriting leaves the topmost one; the rectangle stays the one
        // from the first target.
        if (auto it = index.find(c); it != index.end()) {
            controls[it->second].depth = t.depth;
            continue;
        }
        index[c] = controls.size();
        controls.push_back({c, cr, t.depth});
    }
    for (const Control& c : controls) {
        const Rect& r = c.rect;
        // Controls behind a full-screen cover are checked here too; only the overlap test below
        // leaves them out. With a window 1080 wide, a right edge at 1081 passes and one at 1082 is
        // reported.
        if (r.xMin() < window.xMin() - kTolerance || r.yMin() < window.yMin() - kTolerance || r.xMax() > window.xMax() + kTolerance ||
            r.yMax() > window.yMax() + kTolerance) {
            UiRectProblem p;
            p.kind = UiRectProblem::Kind::OutsideWindow;
            p.element = PathOf(c.control->transform());
            p.rect = r;
            p.against = window;
            problems.push_back(std::move(p));
        }
    }
    // Starting j after i compares each pair once and no control with itself. With a cover at depth
    // 12, a control at depth 9 or 12 is left out and one at 15 is compared.
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].depth <= frontBlocker) continue;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (controls[j].depth <= frontBlocker) continue;
            const Rect both = Intersect(controls[i].rect, controls[j].rect);
            // The shared area must exceed the tolerance in both directions, so neighbours that
            // share a strip 1 pixel wide are not reported, however long the strip is.
            if (both.width <= kTolerance || both.height <= kTolerance) continue;
            UiRectProblem p;
            p.kind = UiRectProblem::Kind::TouchAreasOverlap;
            p.element = PathOf(controls[i].control->transform());
            p.other = PathOf(controls[j].control->transform());
            p.rect = controls[i].rect;
            p.against = controls[j].rect;
            problems.push_back(std::move(p));
        }
    }

    std::vector<Text*> texts;
    // Labels need their own walk, since the hit list holds only graphics that take touches.
    for (Canvas* c : Canvas::RootCanvasesInOrder()) CollectTexts(c->gameObject(), 1.0f, texts);
    for (Text* t : texts) {
        Vector2 size;
        const RectTransform* rt = t->rectTransform();
        bool brokeWord = false;
        if (!rt || !t->DrawnSize(size, &brokeWord)) continue;
        const Rect box = rt->rect();
        // Both sizes are in canvas units, so the local rectangle is used here and not ScreenRect.
        // A cut word is reported even when the wrapped text fits: a box of 200 x 40 with text of
        // 200 x 40 passes only if no word was broken.
        if (size.x <= box.width + kTolerance && size.y <= box.height + kTolerance && !brokeWord) continue;
        UiRectProblem p;
        p.kind = UiRectProblem::Kind::TextClipped;
        p.element = PathOf(t->transform());
        p.rect = ScreenRect(*rt);
        p.text = t->text;
        p.measured = size;
        p.brokeWord = brokeWord;
        p.box = box.size();
        problems.push_back(std::move(p));
    }
    return problems;
}

std::string UiRectProblem::Describe() const {
    // Only the numbers go through this fixed buffer. The path and the label's text can have any
    // length and are joined as strings outside it.
    char b[160];
    switch (kind) {
        case Kind::OutsideWindow: return element + " reaches outside the window: " + RectText(rect) + " in " + RectText(against);
        case Kind::TouchAreasOverlap: return element + " " + RectText(rect) + " overlaps " + other + " " + RectText(against);
        case Kind::TextClipped:
            std::snprintf(b, sizeof b, ": text %.0f x %.0f in a box of %.0f x %.0f units%s", measured.x, measured.y, box.x, box.y,
                          brokeWord ? ", a word cut across lines" : "");
            return element + " \"" + text + "\"" + b;
    }
    return element;
}

std::string UiRectCheck::Describe(const std::vector<UiRectProblem>& problems) {
    std::string out;
    for (const UiRectProblem& p : problems) out += p.Describe() + "\n";
    return out;
}

}  // namespace engine
