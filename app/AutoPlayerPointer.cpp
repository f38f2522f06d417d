// The pointer marker: where the auto player's finger is, pressed or lifted.
#include "app/AutoPlayerPointer.h"

#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

#include <algorithm>

// Draws a marker that follows finger 0. Awake builds a canvas with one hidden image, and
// LateUpdate places it at the touch, swaps its sprite and size when the press state changes, and
// fades it out after release. The parts are held through Ref handles, and LateUpdate does nothing
// if one of them is gone.
void AutoPlayerPointer::Awake() {
    auto* root = engine::GameObject::Create("PointerCanvas", &gameObject()->transform());
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 32000;  // above every screen and panel
    auto* marker = engine::GameObject::Create("Marker", &root->transform());
    auto* rt = marker->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vector2(0.5f, 0.5f);
    rt->sizeDelta = engine::Vector2(76, 76);
    auto* image = marker->AddComponent<engine::Image>();
    // As a raycast target the marker would be the topmost hit under the finger, and the buttons
    // beneath it would read as covered.
    image->raycastTarget = false;
    image->setSprite("UI/UiAtlas:finger_ring");
    marker->SetActive(false);
    mCanvas = engine::Ref<engine::Canvas>(canvas);
    mMarker = engine::Ref<engine::RectTransform>(rt);
    mImage = engine::Ref<engine::Image>(image);
}

bool AutoPlayerPointer::shown() const {
    const engine::RectTransform* rt = mMarker.Get();
    return rt && rt->gameObject()->activeSelf();
}

void AutoPlayerPointer::LateUpdate() {
    engine::RectTransform* rt = mMarker.Get();
    engine::Image* image = mImage.Get();
    engine::Canvas* canvas = mCanvas.Get();
    if (!rt || !image || !canvas) return;
    const float now = engine::Time::realtimeSinceStartup();
    // With no touch for finger 0 this stays false, so the marker is released even if no end phase
    // was seen.
    bool down = false;
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.fingerId != 0) continue;
        down = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
        // Canvas units from the screen's middle.
        const float scale = std::max(canvas->scaleFactor(), 1e-3f);
        const engine::Vector2 half(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
        // On a 1920 by 1080 screen at scale 2, a touch at (1160, 640) lands at (100, 50).
        rt->setAnchoredPosition((t.position - half) / scale);
    }
    if (down != mPressed) {
        mPressed = down;
        image->setSprite(down ? "UI/UiAtlas:finger_press" : "UI/UiAtlas:finger_ring");
        rt->transform().setLocalScale(engine::Vector3(down ? 0.85f : 1.0f));
        if (!down) mReleasedAt = now;
    }
    const float fade = mPressed ? 1.0f : 1.0f - (now - mReleasedAt) / kFadeSeconds;
    rt->gameObject()->SetActive(fade > 0);
    image->color.a = std::clamp(fade, 0.0f, 1.0f);
}
