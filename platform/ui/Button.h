// Buttons: a click callback list, an interactable switch and pressed/disabled tints of a graphic.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvent.h"

#include <memory>
#include <string>

namespace engine {

/// Clicked when a touch that went down on it is lifted over it. The target graphic (the Graphic
/// on the same object unless set) is tinted while pressed and while not interactable.
class Button : public Behaviour, public IPointerHandler {
    ENGINE_COMPONENT(Button)
public:
    bool interactable = true;
    /// The screen's main button: the Space key presses it.
    bool mainButton = false;
    Ref<Graphic> targetGraphic;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// When set ("Atlas:name"), the target image shows this sprite while pressed instead of the tint.
    std::string pressedSprite;
    UiEvent onClick;

    static void Fields(FieldList<Button>& f) {
        f.Add("interactable", &Button::interactable, "takes touches")
            .Add("mainButton", &Button::mainButton, "the screen's main button, pressed by the Space key")
            .Add("targetGraphic", &Button::targetGraphic, "graphic tinted by the button's state (default: the one on this object)")
            .Add("pressedColor", &Button::pressedColor, "tint while pressed")
            .Add("disabledColor", &Button::disabledColor, "tint while not interactable")
            .Add("pressedSprite", &Button::pressedSprite, "sprite of the target image while pressed (\"Atlas:name\"), instead of the tint");
    }

    /// Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    /// Runs the click as a touch would (when interactable).
    void Click();

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override { Click(); }

protected:
    void LateUpdate() override { RefreshTint(); }
    void OnDisable() override;

private:
    void RefreshTint();
    Graphic* Target() const;
    bool mPressed = false;
    std::shared_ptr<Sprite> mNormalSprite, mPressedSprite;
    bool mSwapped = false;
};

}  // namespace engine
