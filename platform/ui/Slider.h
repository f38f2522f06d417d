// Sliders: a value between a minimum and a maximum shown by a fill and a handle, dragged by touch.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace engine {

/// The fill rectangle stretches from the start of its parent to the value (its anchors are set);
/// the handle sits at the value (its anchors too). Touching the slider (any graphic below it)
/// jumps the value to the touch, dragging follows it, along the handle's parent rectangle (or the
/// fill's parent, or the slider's own). onValueChanged runs whenever the value really changes.
/// A progress bar is a slider with interactable off.
class Slider : public Behaviour, public IPointerHandler {
    ENGINE_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiValueEvent<float> onValueChanged;

    static void Fields(FieldList<Slider>& f) {
        f.Add("minValue", &Slider::minValue, "value at the start")
            .Add("maxValue", &Slider::maxValue, "value at the end")
            .Add("value", &Slider::mValue, "the value, minValue..maxValue")
            .Add("wholeNumbers", &Slider::wholeNumbers, "values are rounded to whole numbers")
            .Add("direction", &Slider::direction, "0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom")
            .Add("interactable", &Slider::interactable, "takes touches")
            .Add("fillRect", &Slider::fillRect, "rectangle stretched to the value")
            .Add("handleRect", &Slider::handleRect, "rectangle placed at the value");
    }

    float value() const { return mValue; }
    /// Sets the value (clamped, rounded when whole) and tells the listeners when it changed.
    void setValue(float v);
    /// Sets the value without telling anyone (loading a saved setting).
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float n);
    /// Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    /// Places the fill and the handle for the current value (setValue does it too).
    void UpdateVisuals();

    void OnPointerDown(const PointerEventData& e) override;
    bool WantsDrag() const override { return true; }
    void OnDrag(const PointerEventData& e) override;

protected:
    void Awake() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void SetFromScreen(Vector2 screen);
    float mValue = 0;
};

}  // namespace engine
