// Toggle state and its two faces.
#include "platform/ui/Toggle.h"

namespace engine {

// Keeps an on/off state and shows it by enabling one of two graphics. Clicks go through setIsOn,
// which updates the graphics before telling listeners, and tells them only on a real change; the
// button's own Click follows.
void Toggle::setIsOn(bool on) {
    const bool changed = on != mIsOn;
    mIsOn = on;
    Show();
    if (changed) onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    mIsOn = on;
    Show();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    setIsOn(!mIsOn);
    Click();
}

void Toggle::Show() {
    if (Graphic* g = graphic.Get()) g->setEnabled(mIsOn);
    if (Graphic* g = offGraphic.Get()) g->setEnabled(!mIsOn);
}

void Toggle::LateUpdate() {
    Button::LateUpdate();
    Show();
}

}  // namespace engine
