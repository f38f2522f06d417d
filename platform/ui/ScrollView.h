// Scroll views: content larger than its viewport, dragged by touch, with inertia and an elastic edge.
//
// How to use (a layout file or code):
//   ScrollView (RectTransform, RectMask, TouchArea or Image, ScrollView: content -> Content, vertical)
//     Content (RectTransform anchored top-stretch, pivot (0.5, 1), VerticalLayoutGroup or
//              GridLayoutGroup, ContentSizeFitter verticalFit = 2): the items as children
// The content must be a direct child of the viewport (the scroll view itself unless `viewport`
// is set). Buttons inside still click on a tap; a drag scrolls instead.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class ScrollView : public Behaviour, public IPointerHandler {
    ENGINE_COMPONENT(ScrollView)
public:
    /// Elastic: may be pulled past the edge and springs back. Clamped: stops at the edge.
    enum class Movement { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    Ref<RectTransform> content;
    /// The visible area; the scroll view's own rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    Movement movementType = Movement::Elastic;
    /// Seconds the spring takes to bring pulled content back (roughly).
    float elasticity = 0.1f;
    bool inertia = true;
    /// Part of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    /// Normalized position (0..1 per axis; 1 at the top for vertical) after every move.
    UiValueEvent<Vector2> onValueChanged;

    static void Fields(FieldList<ScrollView>& f) {
        f.Add("content", &ScrollView::content, "the moving rectangle, a direct child of the viewport")
            .Add("viewport", &ScrollView::viewport, "the visible area (default: this rectangle)")
            .Add("horizontal", &ScrollView::horizontal, "scrolls sideways")
            .Add("vertical", &ScrollView::vertical, "scrolls up and down")
            .Add("movementType", &ScrollView::movementType, "0 unrestricted, 1 elastic, 2 clamped")
            .Add("elasticity", &ScrollView::elasticity, "spring-back time, seconds")
            .Add("inertia", &ScrollView::inertia, "glides on after a flick")
            .Add("decelerationRate", &ScrollView::decelerationRate, "speed kept after a second of gliding, 0..1");
    }

    /// Content speed, canvas units per second.
    Vector2 velocity() const { return mVelocity; }
    void StopMovement() { mVelocity = {0, 0}; }
    bool dragging() const { return mDragging; }
    /// 0..1 per axis: 0 at the left or bottom end of the content, 1 at the right or top end.
    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 p);
    /// The move that would bring the content back inside the viewport (0 when inside), canvas units.
    Vector2 Overstretch() const;

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEventData&) override { mVelocity = {0, 0}; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData&) override { mDragging = false; }

protected:
    void LateUpdate() override;

private:
    RectTransform* View() const;
    bool LocalPointer(Vector2 screen, Vector2& local) const;
    /// Content rectangle in the viewport's space, and the viewport's own.
    void Bounds(Rect& contentBox, Rect& viewBox) const;
    void SetContentPosition(Vector2 p);

    bool mDragging = false;
    Vector2 mPointerStart{0, 0}, mContentStart{0, 0}, mVelocity{0, 0}, mPrevPosition{0, 0};
    Vector2 mSpringSpeed{0, 0};
    bool mHasPrev = false;
};

}  // namespace engine
