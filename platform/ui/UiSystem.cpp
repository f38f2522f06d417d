// Interface layout, drawing order, hit tests and touch routing.
#include "platform/ui/UiSystem.h"

#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiEvent.h"

#include <algorithm>
#include <functional>
#include <map>

namespace engine {

namespace {

// Works from the top down: an object's rectangle is synced and its enabled layout groups are
// applied before its children are visited, so nested groups start from what their parents have
// set. An inactive object ends the descent for its whole subtree.
void LayoutTree(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    if (auto* rt = go->GetComponent<RectTransform>()) rt->Sync();
    for (auto* lg : go->GetComponents<LayoutGroup>())
        if (lg->enabled()) lg->ApplyLayout();
    for (Transform* c : go->transform().children()) LayoutTree(c->gameObject());
}

// What the canvas groups and masks above an element say about it.
struct WalkState {
    // The starting values are those of a root canvas with no group on it: fully opaque and taking
    // touches. Walk passes the state by value, so what one branch changes does not reach its
    // siblings.
    float alpha = 1.0f;
    bool blocks = true;
    UiClip clip;
};

// Walks a canvas tree in drawing order with the groups' alpha, raycast blocking and mask clips.
template <class Fn>
void Walk(GameObject* go, WalkState st, Fn& fn) {
    // HitList and BuildDrawList both go through this walk, which is what keeps touch order and
    // drawing order the same. An object's own graphics come before its children, so children lie
    // on top.
    if (!go->activeInHierarchy()) return;
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
        st.alpha = g->ignoreParentGroups ? g->alpha : st.alpha * g->alpha;
        // One group that does not block switches off touches for everything below it, unless a
        // lower group ignores its parents and sets its own value.
        st.blocks = g->ignoreParentGroups ? g->blocksRaycasts : (st.blocks && g->blocksRaycasts);
    }
    for (const auto& c : go->components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) fn(gr, st);
    const auto& kids = go->transform().children();
    if (kids.empty()) return;
    // The mask is applied after the object's own graphics were handed to fn, so it cuts the
    // children only. Nested masks narrow each other through Intersect.
    if (auto* m = go->GetComponent<RectMask>(); m && m->enabled()) st.clip = st.clip.Intersect(m->ScreenClip());
    for (Transform* c : kids) Walk(c->gameObject(), st, fn);
}

// Takes the first enabled handler in component order; with wantDrag, handlers that do not want
// drags are passed over. The owner is written only when a handler is found, and it is the
// component that callers keep a reference to.
IPointerHandler* HandlerOn(GameObject* go, Component** owner, bool wantDrag) {
    for (const auto& c : go->components()) {
        if (!c->enabled()) continue;
        if (auto* h = dynamic_cast<IPointerHandler*>(c.get()); h && (!wantDrag || h->WantsDrag())) {
            *owner = c.get();
            return h;
        }
    }
    return nullptr;
}

// First handler from an object up through its parents.
Component* FindHandler(GameObject* go, bool wantDrag) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        Component* owner = nullptr;
        if (HandlerOn(t->gameObject(), &owner, wantDrag)) return owner;
    }
    return nullptr;
}

// Resolved again before each event is sent. Callers test the result, so an empty reference simply
// receives nothing.
IPointerHandler* AsHandler(const Ref<Component>& r) { return r ? dynamic_cast<IPointerHandler*>(r.Get()) : nullptr; }

// What one finger did since it went down, kept between frames. The pressed and dragged handlers
// can differ: a button inside a scrolling list may take the press while the list takes the drag.
struct FingerState {
    Ref<Component> pressed;
    Ref<Component> dragged;
    Vector2 pressPosition{0, 0};
    bool clickEligible = false;
    bool dragging = false;
};
std::map<int, FingerState> gFingers;

// Climbs from the topmost element, so letting go over a button's label or icon still counts as
// being over the button.
bool IsOver(const Ref<Component>& handler, GameObject* top) {
    if (!handler || !top) return false;
    for (Transform* t = &top->transform(); t; t = t->parent())
        if (t->gameObject() == handler->gameObject()) return true;
    return false;
}

}  // namespace

// Scales with the screen's density so the distance stays alike to the finger: 10 pixels at 160
// dpi, 30 at 480.
float EventSystem::dragThreshold() { return 10.0f * Screen::dpi() / 160.0f; }

UiHitList EventSystem::HitList() {
    ui::UpdateLayout();
    UiHitList list;
    int depth = 0;
    for (Canvas* c : Canvas::RootCanvasesInOrder()) {
        auto fn = [&](Graphic* g, const WalkState& st) {
            // Counted before the filter, so graphics that take no touches use up a number too.
            // Depth is thus the place among all the graphics walked, running on from one canvas to
            // the next.
            ++depth;
            if (!st.blocks || !g->raycastTarget) return;
            if (auto* rt = g->rectTransform()) list.targets.push_back({g->gameObject(), g, rt, st.clip, depth, glm::inverse(rt->transform().localToWorldMatrix())});
        };
        Walk(c->gameObject(), WalkState{}, fn);
    }
    return list;
}

const UiHitList::Target* UiHitList::TopmostAt(Vector2 screen) const {
    // Targets are in drawing order, so the first match from the back is the topmost. The masks
    // must contain the point as well, or a row scrolled out of its list could still be hit.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->clip.Contains(screen) && it->rect->ContainsScreenPoint(screen, it->worldToLocal)) return &*it;
    return nullptr;
}

std::vector<UiRaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    // Each call lays out and walks the interface again. To test many points in one frame, take one
    // HitList and ask TopmostAt.
    const UiHitList list = HitList();
    std::vector<UiRaycastResult> hits;
    for (auto it = list.targets.rbegin(); it != list.targets.rend(); ++it)
        if (it->clip.Contains(screen) && it->rect->ContainsScreenPoint(screen, it->worldToLocal)) hits.push_back({it->gameObject, it->graphic, it->depth, screen});
    return hits;
}

Component* EventSystem::HandlerAt(Vector2 screen) {
    const auto hits = RaycastAll(screen);
    // Only the frontmost element counts. If neither it nor a parent has a handler the answer is
    // nullptr, even when a button lies behind it.
    return hits.empty() ? nullptr : FindHandler(hits.front().gameObject, false);
}

bool EventSystem::IsScreenPointOverUI(Vector2 screen) { return !RaycastAll(screen).empty(); }

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    if (fingerId < 0) return IsScreenPointOverUI(Input::mousePosition());
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return IsScreenPointOverUI(t.position);
    return false;
}

void ui::UpdateLayout() {
    ContentSizeFitter::FitAll();
    for (Canvas* c : Canvas::RootCanvasesInOrder()) {
        if (!c->GetComponent<RectTransform>()) c->gameObject()->AddComponent<RectTransform>();
        LayoutTree(c->gameObject());
    }
}

void ui::ProcessEvents() {
    const auto& touches = Input::touches();
    // Remembered fingers must still get past this test when no touch is left, because the clean-up
    // at the end is what forgets them.
    if (touches.empty() && gFingers.empty()) return;
    UpdateLayout();
    for (const Touch& t : touches) {
        FingerState& st = gFingers[t.fingerId];
        PointerEventData ev;
        ev.fingerId = t.fingerId;
        ev.position = t.position;
        ev.delta = t.deltaPosition;
        // Asked anew for each touch, because handlers called for an earlier touch may have changed
        // the interface.
        const auto hits = EventSystem::RaycastAll(t.position);
        ev.hovered = hits.empty() ? nullptr : hits.front().gameObject;
        if (t.phase == TouchPhase::Began) {
            st = FingerState{};
            st.pressPosition = t.position;
            ev.pressPosition = t.position;
            Component* h = FindHandler(ev.hovered, false);
            st.pressed = h;
            st.dragged = FindHandler(ev.hovered, true);
            st.clickEligible = h != nullptr;
            if (auto* ph = AsHandler(st.pressed)) ph->OnPointerDown(ev);
            continue;
        }
        ev.pressPosition = st.pressPosition;
        // The distance is measured from where the finger went down, not from the last frame, so
        // slow movement adds up. At 160 dpi, four steps of 3 pixels in one direction start the
        // drag on the fourth, at 12.
        if (t.phase == TouchPhase::Moved && !st.dragging && st.dragged && glm::length(t.position - st.pressPosition) >= EventSystem::dragThreshold()) {
            st.dragging = true;
            // Once a drag begins the touch can no longer click, so scrolling a list by one of its
            // buttons does not press that button.
            st.clickEligible = false;
            if (auto* dh = AsHandler(st.dragged)) dh->OnBeginDrag(ev);
        }
        if (t.phase == TouchPhase::Moved && st.dragging)
            if (auto* dh = AsHandler(st.dragged)) dh->OnDrag(ev);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // The order is pointer up, end of drag, then click. A canceled touch gets the first
            // two, so handlers can drop their pressed state, but never the click.
            if (auto* ph = AsHandler(st.pressed)) ph->OnPointerUp(ev);
            if (st.dragging)
                if (auto* dh = AsHandler(st.dragged)) dh->OnEndDrag(ev);
            if (t.phase == TouchPhase::Ended && st.clickEligible && IsOver(st.pressed, ev.hovered))
                if (auto* ph = AsHandler(st.pressed)) ph->OnPointerClick(ev);
            gFingers.erase(t.fingerId);
        }
    }
    // Fingers that vanished without an end (input reset) are forgotten.
    std::erase_if(gFingers, [&](const auto& kv) {
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == kv.first; });
    });
}

void ui::BuildDrawList(UiDrawList& out) {
    UpdateLayout();
    for (Canvas* c : Canvas::RootCanvasesInOrder()) {
        // Marks where this canvas's quads start, so that Reorder below leaves those of earlier
        // canvases alone.
        const size_t first = out.quadCount();
        out.BreakBatch();
        auto fn = [&](Graphic* g, const WalkState& st) {
            auto* rt = g->rectTransform();
            if (!rt || st.alpha <= 0.0f) return;
            // Clip and effect are set on the list before Populate adds the element's quads, and
            // are cleared after the walk so that they do not carry over into the next canvas.
            out.clip = st.clip;
            out.effect = g->EffectMaterial();
            out.BeginElement();
            g->Populate(out, rt->transform().localToWorldMatrix(), rt->rect(), st.alpha);
        };
        Walk(c->gameObject(), WalkState{}, fn);
        // Each canvas on its own: a later canvas always draws over an earlier one.
        out.clip = UiClip{};
        out.effect.reset();
        out.BeginElement();
        out.Reorder(first);
    }
    out.clip = UiClip{};
}

void ui::ResetEvents() { gFingers.clear(); }

}  // namespace engine
