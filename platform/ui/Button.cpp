// Button state and clicks.
#include "platform/ui/Button.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteAtlas.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(transform());
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

// Looks the graphic up on each call, so a changed targetGraphic is picked up; null when there is
// neither.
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
    // Cleared first so that RefreshTint puts the normal sprite back; the tint is then reset to
    // white, as RefreshTint may have left disabledColor.
    mPressed = false;
    RefreshTint();
    if (Graphic* g = Target()) g->stateTint = Color(1, 1, 1, 1);
}

void Button::RefreshTint() {
    Graphic* g = Target();
    if (!g) return;
    auto* img = dynamic_cast<Image*>(g);
    if (img && !pressedSprite.empty() && !mPressedSprite) mPressedSprite = LoadSprite(pressedSprite);
    const bool swap = img && mPressedSprite && mPressed && IsInteractable();
    // Acts only on a change. This runs every LateUpdate, and saving the sprite again while pressed
    // would store the pressed one as normal.
    if (swap != mSwapped) {
        if (swap) {
            mNormalSprite = img->sprite();
            img->setSprite(mPressedSprite);
        } else {
            img->setSprite(mNormalSprite);
        }
        mSwapped = swap;
    }
    if (!IsInteractable()) g->stateTint = disabledColor;
    else if (mPressed && !mPressedSprite) g->stateTint = pressedColor;
    else g->stateTint = Color(1, 1, 1, 1);
}

}  // namespace engine
