// Interface rectangles: anchors, pivot, anchored position and size on an object's transform.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

/// The rectangle of an interface element inside its parent's rectangle. Anchors are fractions of
/// the parent's rectangle; the anchored position is the pivot's offset from the anchor reference
/// point (the anchors blended by the pivot); the size is the anchors' span plus sizeDelta.
///
/// The object's transform stays the one source of its placement: the element's local position is
/// written from the anchored position, and a move of the transform (a tween, SetParent) is read
/// back as a new anchored position. Positions of interface elements are screen pixels, because a
/// root canvas sits at the middle of the screen scaled by its scale factor.
class RectTransform final : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    static void Fields(FieldList<RectTransform>& f) {
        f.Add("anchorMin", &RectTransform::anchorMin, "lower left anchor, fraction of the parent rectangle")
            .Add("anchorMax", &RectTransform::anchorMax, "upper right anchor, fraction of the parent rectangle")
            .Add("pivot", &RectTransform::pivot, "point the element is placed and turned about, fraction of its own size")
            .Add("anchoredPosition", &RectTransform::mAnchoredPosition, "pivot offset from the anchor reference point, canvas units")
            .Add("sizeDelta", &RectTransform::sizeDelta, "size minus the anchors' span, canvas units");
    }

    Vector2 anchoredPosition();
    void setAnchoredPosition(Vector2 p);
    /// The rectangle in local coordinates (the pivot at the origin).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    /// Sets the width (axis 0) or height (axis 1) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float value);
    /// Corners in world space (screen pixels for interface objects): bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    /// True when the screen point lies inside the rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;
    /// The same with the inverse of its world matrix worked out already (many points, one frame).
    bool ContainsScreenPoint(Vector2 screen, const Matrix4& worldToLocal) const;
    /// The rectangle of the parent element (or of the screen for a root canvas).
    Rect parentRect() const;

    /// Writes the transform's local position from the anchored position (reading back a move of
    /// the transform first). The layout pass calls it every frame; the accessors call it too.
    void Sync();

protected:
    void Awake() override { Sync(); }

private:
    Vector2 AnchorReference() const;
    Vector2 mAnchoredPosition{0, 0};
    Vector2 mWritten{0, 0};
    bool mSynced = false;
};

/// Screen and rectangle conversions.
namespace RectTransformUtility {
/// The local point of `rect` under a screen point; false when the rectangle's plane is edge-on.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, Vector2& local);
/// The same through an element's inverse world matrix.
bool ScreenPointToLocalPoint(const Matrix4& worldToLocal, Vector2 screen, Vector2& local);
/// The screen point of a world position of an interface element (interface space is screen pixels).
inline Vector2 WorldToScreenPoint(const Vector3& world) { return {world.x, world.y}; }
}  // namespace RectTransformUtility

}  // namespace engine
