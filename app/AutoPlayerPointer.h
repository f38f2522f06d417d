// The auto player's finger made visible: a marker over every screen where the scripted touch is.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

/// A ring on a canvas above everything, following the first finger: pressed (a filled dot) while
/// the finger is down, a ring fading out where it was lifted. Takes no touches itself.
class AutoPlayerPointer : public engine::Behaviour {
    ENGINE_COMPONENT(AutoPlayerPointer)
public:
    /// Real seconds the ring stays after the finger is lifted.
    static constexpr float kFadeSeconds = 0.6f;

    static void Fields(engine::FieldList<AutoPlayerPointer>&) {}

    bool pressed() const { return mPressed; }
    bool shown() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Canvas> mCanvas;
    engine::Ref<engine::RectTransform> mMarker;
    engine::Ref<engine::Image> mImage;
    bool mPressed = false;
    float mReleasedAt = -100;
};
