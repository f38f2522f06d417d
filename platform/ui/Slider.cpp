// Slider value, placement of its fill and handle, and touch dragging.
#include "platform/ui/Slider.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::Set(float v, bool notify) {
    // The ends are ordered first because `minValue` may be the larger one, and std::clamp requires
    // its low bound not to exceed the high one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding: with whole numbers and a value of 3, setting 3.2
    // notifies nobody.
    const bool changed = v != mValue;
    mValue = v;
    // Done before the listeners run, so they find the fill and handle already in place.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (std::abs(maxValue - minValue) < 1e-9f) return 0;
    // Clamped because the value and its ends can be changed without passing through Set. A range
    // running from 10 down to 0 works too: 7.5 gives 0.25.
    return std::clamp((mValue - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

bool Slider::IsInteractable() const { return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(transform()); }

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn(0, 0), mx(1, 1);
        // At 0.3 a reversed fill spans 0.7..1 of its parent, a normal one 0..0.3.
        if (reversed) mn[axis] = 1 - n;
        else mx[axis] = n;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn(0, 0), mx(1, 1);
        // Equal anchors give the handle no span along the axis, so its length there comes from
        // `sizeDelta`; across the axis it stretches with its parent.
        mn[axis] = mx[axis] = reversed ? 1 - n : n;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

void Slider::SetFromScreen(Vector2 screen) {
    const RectTransform* area = nullptr;
    // The handle's parent is used, not the handle, since the anchors are fractions of that parent
    // and the handle itself moves with the value.
    if (RectTransform* h = handleRect.Get(); h && h->transform().parent()) area = h->transform().parent()->gameObject()->GetComponent<RectTransform>();
    if (!area)
        if (RectTransform* f = fillRect.Get(); f && f->transform().parent()) area = f->transform().parent()->gameObject()->GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    Vector2 local;
    if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, screen, local)) return;
    const Rect r = area->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    // In an area from -100 to 100, a touch at 50 gives 0.75, or 0.25 when reversed. Touches beyond
    // the ends are clamped by setNormalizedValue.
    float n = vertical ? (local.y - r.yMin()) / len : (local.x - r.xMin()) / len;
    if (reversed) n = 1 - n;
    setNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    if (IsInteractable()) SetFromScreen(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    // Checked on each drag event, so a slider disabled halfway through a drag stops following the
    // finger.
    if (IsInteractable()) SetFromScreen(e.position);
}

}  // namespace engine
