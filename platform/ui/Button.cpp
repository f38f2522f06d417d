// Button state and clicks.
#include "platform/ui/Button.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(transform());
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerEventData&) {
    mPressed = true;
    RefreshTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    mPressed = false;
    RefreshTint();
}

void Button::OnDisable() {
    mPressed = false;
    if (Graphic* g = Target()) g->stateTint = Color(1, 1, 1, 1);
}

void Button::RefreshTint() {
    Graphic* g = Target();
    if (!g) return;
    if (!IsInteractable()) g->stateTint = disabledColor;
    else if (mPressed) g->stateTint = pressedColor;
    else g->stateTint = Color(1, 1, 1, 1);
}

}  // namespace engine
