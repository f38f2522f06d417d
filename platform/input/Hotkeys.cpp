// The key hook runs in the input phase, right after the frame's keys were collected.
#include "platform/input/Hotkeys.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DebugOverlay.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
int gHook = 0;
constexpr const char* kPrefMuted = "audio_muted";

void OnKeys() {
    // With the focus ring showing, Space presses what it is on, as Enter does.
    if (Input::GetKeyDown(KeyCode::Space) && !FocusNavigator::Submit()) Hotkeys::PressMainButton();
    if (Input::GetKeyDown(KeyCode::M)) Hotkeys::ToggleMute();
    if (Input::GetKeyDown(KeyCode::F3)) DebugOverlay::Toggle();
    if (Input::GetKeyDown(KeyCode::F11)) Renderer::ToggleFullscreen();
    if (Input::GetKeyDown(KeyCode::F12)) Renderer::ScreenshotToPictures();
}

// The canvas a button draws on, and that canvas's order among canvases.
int CanvasOrder(GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c->sortingOrder;
    return INT32_MIN;
}
// The middle of an interface object's rectangle on the screen.
Vector2 MiddleOf(GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return {-1, -1};
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    return RectTransformUtility::WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
}
}  // namespace

void Hotkeys::Install() {
    if (gHook) return;
    Audio::SetMuted(Prefs::GetInt(kPrefMuted) != 0);
    gHook = Engine::AddFrameHook(FramePhase::Input, OnKeys);
}

void Hotkeys::Uninstall() {
    if (gHook) Engine::RemoveFrameHook(gHook);
    gHook = 0;
}

bool Hotkeys::PressMainButton() {
    struct Candidate {
        Button* button;
        int order;
    };
    std::vector<Candidate> found;
    for (const auto& go : World::Objects()) {
        if (!go || !go->activeInHierarchy()) continue;
        auto* b = go->GetComponent<Button>();
        if (!b || !b->mainButton || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        found.push_back({b, CanvasOrder(*go)});
    }
    // Topmost first: a higher canvas order, and on one order the later object (it draws above).
    std::reverse(found.begin(), found.end());
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.order > b.order; });
    // The key does what a finger on the middle of the button would: a panel or a dim in front takes it.
    for (const Candidate& c : found)
        if (EventSystem::HandlerAt(MiddleOf(*c.button->gameObject())) == c.button) {
            c.button->Click();
            return true;
        }
    return false;
}

void Hotkeys::ToggleMute() {
    const bool mute = !Audio::muted();
    Audio::SetMuted(mute);
    Prefs::SetInt(kPrefMuted, mute ? 1 : 0);
    if (!Prefs::Save()) Log::Warning("sound: the mute switch could not be remembered");
    Log::Info(mute ? "sound: muted" : "sound: on");
}

}  // namespace engine
