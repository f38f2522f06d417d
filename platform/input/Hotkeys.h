// The window's keys that are the same on every screen: Space presses the screen's main button (or,
// while the focus ring shows, the button it is on),
// M mutes, F3 shows the frame statistics, F11 (or Alt+Enter) switches full screen, F12 writes a
// screenshot to the pictures folder. Escape ("back") is left to the screens.
#pragma once

namespace engine {

class Hotkeys {
public:
    /// Adds the input hook that acts on the keys (idempotent) and applies the remembered mute.
    static void Install();
    /// Removes the hook (tests).
    static void Uninstall();
    /// Clicks the topmost interactable main button (Button::mainButton) that a finger could touch:
    /// one a panel or a dim in front covers is passed over. False when no screen offers one.
    static bool PressMainButton();
    /// Mutes or unmutes all sound and remembers it in the preference store.
    static void ToggleMute();
};

}  // namespace engine
