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

namespace engine {

namespace {
int gHook = 0;
constexpr const char* kPrefMuted = "audio_muted";

void OnKeys() {
    if (Input::GetKeyDown(KeyCode::Space)) Hotkeys::PressMainButton();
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
    Button* best = nullptr;
    int bestOrder = INT32_MIN;
    // Later objects draw above earlier ones on the same canvas order, so the last one found wins a tie.
    for (const auto& go : World::Objects()) {
        if (!go || !go->activeInHierarchy()) continue;
        auto* b = go->GetComponent<Button>();
        if (!b || !b->mainButton || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        const int order = CanvasOrder(*go);
        if (!best || order >= bestOrder) {
            best = b;
            bestOrder = order;
        }
    }
    if (!best) return false;
    best->Click();
    return true;
}

void Hotkeys::ToggleMute() {
    const bool mute = !Audio::muted();
    Audio::SetMuted(mute);
    Prefs::SetInt(kPrefMuted, mute ? 1 : 0);
    if (!Prefs::Save()) Log::Warning("sound: the mute switch could not be remembered");
    Log::Info(mute ? "sound: muted" : "sound: on");
}

}  // namespace engine
