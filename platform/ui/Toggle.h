// Toggles: a button that switches on and off, showing one graphic when on (and another when off).
#pragma once

#include "platform/ui/Button.h"

namespace engine {

/// A click flips isOn; `graphic` (a check mark, an "on" face) is drawn only while on, and
/// `offGraphic` only while off. Pressed and disabled tints work as on a button; onClick runs too.
class Toggle : public Button {
    ENGINE_COMPONENT(Toggle)
public:
    Ref<Graphic> graphic;
    Ref<Graphic> offGraphic;
    UiValueEvent<bool> onValueChanged;

    static void Fields(FieldList<Toggle>& f) {
        f.Add("interactable", &Toggle::interactable, "takes touches")
            .Add("targetGraphic", &Toggle::targetGraphic, "graphic tinted by the state (default: the one on this object)")
            .Add("pressedColor", &Toggle::pressedColor, "tint while pressed")
            .Add("disabledColor", &Toggle::disabledColor, "tint while not interactable")
            .Add("isOn", &Toggle::mIsOn, "switched on")
            .Add("graphic", &Toggle::graphic, "drawn while on")
            .Add("offGraphic", &Toggle::offGraphic, "drawn while off");
    }

    bool isOn() const { return mIsOn; }
    /// Switches it and tells the listeners when it changed.
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEventData&) override;

protected:
    void Awake() override { Show(); }
    void LateUpdate() override;

private:
    void Show();
    bool mIsOn = false;
};

}  // namespace engine
