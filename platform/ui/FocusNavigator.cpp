// Walking the touchable buttons with the keys, and the ring that shows where the focus is.
#include "platform/ui/FocusNavigator.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct Target {
    Button* button = nullptr;
    FocusRegion* region = nullptr;
    Rect rect;
    bool scrolledAway = false;  // reached by scrolling its view
};

bool gActive = false;
// Frames left in which a focus the player did not choose may still move to a main button that
// comes into reach (a panel sliding in).
int gSettling = 0;
constexpr int kSettleFrames = 60;
Ref<Button> gButton;
// Buttons the ring left because a panel came over them, the latest last: it goes back to the
// latest one a finger can press again when the panel goes.
std::vector<Ref<Button>> gCovered;
constexpr size_t kCoveredKept = 8;
FocusRegion* gRegion = nullptr;
std::vector<FocusRegion*> gRegions;
// The main buttons a finger could press at the player's latest touch (since the ring last hid).
bool gTouched = false;
std::vector<Ref<Button>> gSeenAtTouch;
Ref<GameObject> gRingRoot;
Ref<RectTransform> gRing;
int gPlaceHook = 0;

Rect ScreenRectOf(RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

bool OnScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x <= Screen::width() && p.y <= Screen::height(); }

// A button a finger could press now: shown, interactable, and the topmost touch target at its middle.
bool Touchable(Button* b, Rect* rectOut = nullptr) {
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
    auto* rt = b->GetComponent<RectTransform>();
    if (!rt) return false;
    const Rect r = ScreenRectOf(*rt);
    if (r.width <= 0 || r.height <= 0 || !OnScreen(r.center())) return false;
    if (EventSystem::HandlerAt(r.center()) != b) return false;
    if (rectOut) *rectOut = r;
    return true;
}

// The scroll view a button moves in (its content is above the button), or nullptr.
ScrollView* ScrollerOf(Button* b) {
    for (Transform* t = b->transform().parent(); t; t = t->parent())
        if (auto* sv = t->gameObject()->GetComponent<ScrollView>(); sv && sv->isActiveAndEnabled() && sv->content.Get())
            for (Transform* u = &b->transform(); u && u != t; u = u->parent())
                if (u == &sv->content.Get()->transform()) return sv;
    return nullptr;
}

RectTransform* ViewOf(ScrollView* sv) {
    if (RectTransform* v = sv->viewport.Get()) return v;
    return sv->GetComponent<RectTransform>();
}

// A button scrolled out of its view: a finger could press it once the view is scrolled, if
// nothing covers the view itself.
bool ScrolledAway(Button* b, Rect* rectOut) {
    if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
    ScrollView* sv = ScrollerOf(b);
    auto* rt = b->GetComponent<RectTransform>();
    RectTransform* view = sv ? ViewOf(sv) : nullptr;
    if (!sv || !rt || !view) return false;
    const Rect v = ScreenRectOf(*view);
    if (v.Contains(ScreenRectOf(*rt).center())) return false;  // in view: Touchable decides
    Component* h = EventSystem::HandlerAt(v.center());
    bool inside = false;
    for (Transform* t = h ? &h->transform() : nullptr; t && !inside; t = t->parent()) inside = t == &sv->transform();
    if (!inside) return false;
    *rectOut = ScreenRectOf(*rt);
    return true;
}

// Scrolls a button's view just enough to show it whole.
void ScrollIntoView(Button* b) {
    ScrollView* sv = b ? ScrollerOf(b) : nullptr;
    auto* rt = b ? b->GetComponent<RectTransform>() : nullptr;
    RectTransform* view = sv ? ViewOf(sv) : nullptr;
    RectTransform* content = sv ? sv->content.Get() : nullptr;
    if (!sv || !rt || !view || !content) return;
    const Rect v = ScreenRectOf(*view), r = ScreenRectOf(*rt);
    Vector2 move(0, 0);  // screen pixels the content moves
    if (sv->vertical) {
        if (r.yMax() > v.yMax()) move.y = v.yMax() - r.yMax();
        else if (r.yMin() < v.yMin()) move.y = v.yMin() - r.yMin();
    }
    if (sv->horizontal) {
        if (r.xMin() < v.xMin()) move.x = v.xMin() - r.xMin();
        else if (r.xMax() > v.xMax()) move.x = v.xMax() - r.xMax();
    }
    if (move == Vector2(0, 0)) return;
    // Pixels to the content's own units: its world scale is the canvas's.
    Vector3 c[4];
    content->GetWorldCorners(c);
    const float width = glm::length(c[3] - c[0]);
    const float scale = content->rect().width > 0 && width > 0 ? width / content->rect().width : 1.0f;
    sv->StopMovement();
    content->setAnchoredPosition(content->anchoredPosition() + move / scale);
    ui::UpdateLayout();
}

std::vector<Target> Targets() {
    ui::UpdateLayout();
    std::vector<Target> out;
    for (const auto& go : World::Objects()) {
        if (!go || !go->activeInHierarchy() || go->IsTemplate()) continue;
        auto* b = go->GetComponent<Button>();
        Rect r;
        if (Touchable(b, &r)) out.push_back({b, nullptr, r});
        else if (ScrolledAway(b, &r)) out.push_back({b, nullptr, r, true});
    }
    for (FocusRegion* region : gRegions)
        if (region->FocusAvailable()) out.push_back({nullptr, region, region->FocusArea()});
    return out;
}

// The screen's main button when a finger could press it, else its largest button (on a tie the
// right-hand one), else a region.
const Target* DefaultOf(const std::vector<Target>& targets) {
    const Target* best = nullptr;
    for (const Target& t : targets)
        if (t.button && t.button->mainButton) return &t;
    for (const Target& t : targets) {
        if (!t.button || t.scrolledAway) continue;
        const float area = t.rect.width * t.rect.height, bestArea = best ? best->rect.width * best->rect.height : -1;
        if (!best || area > bestArea + 1 || (std::abs(area - bestArea) <= 1 && t.rect.center().x > best->rect.center().x)) best = &t;
    }
    if (!best && !targets.empty()) best = &targets.front();
    return best;
}

void Leave() {
    if (gRegion) gRegion->FocusLeave();
    gRegion = nullptr;
    gButton.Reset();
}

void FocusOn(const Target& t, Vector2 from) {
    gSettling = 0;
    if (t.region && t.region == gRegion) return;
    Leave();
    if (t.button) {
        gButton = Ref<Button>(t.button);
        ScrollIntoView(t.button);
    } else if (t.region) {
        gRegion = t.region;
        gRegion->FocusEnter(from);
    }
}

bool HasFocus() { return gRegion || gButton.Get(); }

Rect CurrentRect() {
    if (gRegion) return gRegion->FocusRect();
    if (Button* b = gButton.Get())
        if (auto* rt = b->GetComponent<RectTransform>()) return ScreenRectOf(*rt);
    return {};
}

// The focus still stands on something a finger could use; otherwise it goes to the default.
void Revalidate() {
    bool ok = false;
    if (gRegion) ok = std::find(gRegions.begin(), gRegions.end(), gRegion) != gRegions.end() && gRegion->FocusAvailable();
    else if (Button* b = gButton.Get()) ok = Touchable(b);
    if (ok && gSettling > 0) {
        --gSettling;
        if (Button* b = gButton.Get(); b && b->mainButton) return;
        const auto targets = Targets();
        for (const Target& t : targets)
            if (t.button && t.button->mainButton) {
                FocusOn(t, t.rect.center());
                gSettling = 0;
                return;
            }
        return;
    }
    if (ok) return;
    if (gRegion && std::find(gRegions.begin(), gRegions.end(), gRegion) == gRegions.end()) gRegion = nullptr;
    if (Button* b = gButton.Get(); b && b->isActiveAndEnabled()) {  // still there, only covered
        gCovered.push_back(gButton);
        if (gCovered.size() > kCoveredKept) gCovered.erase(gCovered.begin());
    }
    Leave();
    while (!gCovered.empty()) {
        Ref<Button> back = gCovered.back();
        Rect r;
        if (Touchable(back.Get(), &r)) {
            gCovered.pop_back();
            FocusOn({back.Get(), nullptr, r}, r.center());
            return;
        }
        if (back.Get() && back.Get()->isActiveAndEnabled()) break;  // still covered: wait for it
        gCovered.pop_back();  // gone
    }
    const auto targets = Targets();
    if (const Target* t = DefaultOf(targets)) {
        FocusOn(*t, t->rect.center());
        gSettling = kSettleFrames;
    }
}

// The nearest target that lies in `dir` from `from`: distance along the way plus twice the
// distance across it, so a button straight ahead beats a nearer one off to the side. Targets within
// 45 degrees of the way come first (Right from the battle screen's Buy is the Battle button beside
// it, not a cell of the grid above); only when none is, the others. `at` is where it is reached.
const Target* Nearest(const std::vector<Target>& targets, Vector2 from, Vector2 dir, Vector2& at) {
    for (const bool inCone : {true, false}) {
        const Target* best = nullptr;
        float bestScore = 0;
        for (const Target& t : targets) {
            if ((t.button && t.button == gButton.Get()) || (t.region && t.region == gRegion)) continue;
            Vector2 p = t.rect.center();
            if (t.region && !t.region->FocusStopToward(from, dir, p)) continue;
            const Vector2 d = p - from;
            const float along = d.x * dir.x + d.y * dir.y;
            if (along <= 1.0f) continue;
            const float across = std::abs(d.x * dir.y - d.y * dir.x);
            if (inCone && across > along) continue;
            const float score = along + 2.0f * across;
            if (!best || score < bestScore) {
                best = &t;
                bestScore = score;
                at = p;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

void Walk(bool forward) {
    auto targets = Targets();
    if (targets.empty()) return;
    // Reading order: top row first, each row left to right; a row is the targets whose middles lie
    // within 8 pixels below its first one.
    std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.rect.center().y > b.rect.center().y; });
    for (size_t row = 0; row < targets.size();) {
        size_t end = row + 1;
        while (end < targets.size() && targets[row].rect.center().y - targets[end].rect.center().y <= 8.0f) ++end;
        std::stable_sort(targets.begin() + static_cast<std::ptrdiff_t>(row), targets.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Target& a, const Target& b) { return a.rect.center().x < b.rect.center().x; });
        row = end;
    }
    int at = -1;
    for (size_t i = 0; i < targets.size(); ++i)
        if ((targets[i].button && targets[i].button == gButton.Get()) || (targets[i].region && targets[i].region == gRegion)) at = static_cast<int>(i);
    const int n = static_cast<int>(targets.size());
    const int next = at < 0 ? 0 : ((at + (forward ? 1 : -1)) % n + n) % n;
    FocusOn(targets[static_cast<size_t>(next)], CurrentRect().center());
}

void EnsureRing() {
    if (gRing.Get()) return;
    GameObject* root = GameObject::Create("FocusRing");
    GameObject::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingLayerName = "Top";
    canvas->sortingOrder = 31000;  // above every screen and panel, under the auto player's finger
    GameObject* ring = GameObject::Create("Ring", &root->transform());
    auto* rt = ring->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0.5f, 0.5f);
    auto* image = ring->AddComponent<Image>();
    image->raycastTarget = false;
    image->setSprite("UI/UiAtlas:focus_ring");
    image->type = Image::Type::Sliced;
    image->fillCenter = false;
    gRingRoot = Ref<GameObject>(root);
    gRing = Ref<RectTransform>(rt);
}

// After the behaviours have moved things: the ring over what has the focus.
void PlaceRing() {
    const bool show = gActive && HasFocus();
    if (!show) {
        if (GameObject* root = gRingRoot.Get(); root && root->activeSelf()) root->SetActive(false);
        return;
    }
    EnsureRing();
    GameObject* root = gRingRoot.Get();
    RectTransform* rt = gRing.Get();
    auto* canvas = root ? root->GetComponent<Canvas>() : nullptr;
    if (!rt || !canvas) return;
    if (!root->activeSelf()) root->SetActive(true);
    ui::UpdateLayout();
    const Rect r = CurrentRect();
    const float scale = std::max(canvas->scaleFactor(), 1e-3f);
    rt->setAnchoredPosition(canvas->ScreenToCanvas(r.center()));
    rt->sizeDelta = r.size() / scale + Vector2(2 * FocusNavigator::kMargin, 2 * FocusNavigator::kMargin);
}

Vector2 DirectionOf(KeyCode k) {
    switch (k) {
        case KeyCode::Up: return {0, 1};
        case KeyCode::Down: return {0, -1};
        case KeyCode::Left: return {-1, 0};
        case KeyCode::Right: return {1, 0};
        default: return {0, 0};
    }
}

}  // namespace

bool FocusRegion::FocusStopToward(Vector2 from, Vector2, Vector2& at) {
    const Rect r = FocusArea();
    at = Vector2(std::clamp(from.x, r.xMin(), r.xMax()), std::clamp(from.y, r.yMin(), r.yMax()));
    return true;
}

bool FocusNavigator::active() { return gActive; }
Button* FocusNavigator::focused() { return gRegion ? nullptr : gButton.Get(); }
FocusRegion* FocusNavigator::focusedRegion() { return gRegion; }
Rect FocusNavigator::focusRect() { return CurrentRect(); }

void FocusNavigator::AddRegion(FocusRegion* region) {
    if (region && std::find(gRegions.begin(), gRegions.end(), region) == gRegions.end()) gRegions.push_back(region);
}

void FocusNavigator::RemoveRegion(FocusRegion* region) {
    std::erase(gRegions, region);
    if (gRegion == region) gRegion = nullptr;  // it is going: nothing more is said to it
}

void FocusNavigator::Reset() {
    Leave();
    gCovered.clear();
    gActive = false;
    gTouched = false;
    gSeenAtTouch.clear();
    if (GameObject* root = gRingRoot.Get()) GameObject::Destroy(root);
    gRingRoot.Reset();
    gRing.Reset();
}

bool FocusNavigator::Move(Vector2 dir) {
    if (gRegion && gRegion->FocusMove(dir)) return true;
    const auto targets = Targets();
    const Vector2 from = CurrentRect().center();
    Vector2 at = from;
    const Target* t = Nearest(targets, from, dir, at);
    if (!t) return false;
    FocusOn(*t, at);
    return true;
}

bool FocusNavigator::Submit() {
    if (!gActive) return false;
    Revalidate();
    if (gRegion) {
        gRegion->FocusSubmit();
        return true;
    }
    if (Button* b = gButton.Get()) {
        b->Click();
        return true;
    }
    return false;
}

void FocusNavigator::Step() {
    if (!gPlaceHook) gPlaceHook = Engine::AddFrameHook(FramePhase::LateUpdate, PlaceRing);
    // A finger or the mouse takes over: the ring goes until the next key.
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) {
            if (gActive) Leave();
            gActive = false;
            gTouched = true;
            gSeenAtTouch.clear();
            for (const Target& s : Targets())
                if (s.button && s.button->mainButton && !s.scrolledAway) gSeenAtTouch.emplace_back(s.button);
        }
    const KeyCode keys[] = {KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right, KeyCode::Tab, KeyCode::ShiftTab, KeyCode::Enter};
    for (KeyCode k : keys) {
        if (!Input::GetKeyDown(k)) continue;
        if (!gActive) {  // the first key shows where the focus is ...
            gActive = true;
            Revalidate();
            // ... and Enter presses a main button that came after the player's last touch (a panel
            // that opened since, such as the new cell's Great): one press, as Space's, not one to
            // see and one to act. What the player saw under the mouse only gets the ring.
            if (Button* b = gButton.Get(); k == KeyCode::Enter && gTouched && !gRegion && b && b->mainButton &&
                                           std::none_of(gSeenAtTouch.begin(), gSeenAtTouch.end(), [b](const Ref<Button>& s) { return s.Get() == b; }))
                Submit();
            continue;
        }
        Revalidate();
        if (k == KeyCode::Enter) Submit();
        else if (k == KeyCode::Tab || k == KeyCode::ShiftTab) Walk(k == KeyCode::Tab);
        else Move(DirectionOf(k));
    }
    if (gActive) Revalidate();
}

}  // namespace engine
