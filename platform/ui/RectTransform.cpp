// Rectangle placement inside the parent rectangle.
#include "platform/ui/RectTransform.h"

#include "platform/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace engine {

// Derives an element's rectangle from its parent's and keeps the transform's local position in
// step with the anchors. Sizes are not cached: rect asks parentRect, which asks the parent's rect,
// and so on up to an object whose parent has no RectTransform. Sync settles between two writers of
// the position by remembering in mWritten what it last placed, so a different value in the
// transform means somebody else moved it. Hit tests run the other way, from the screen through the
// inverse world matrix into the plane where rect applies.
Rect RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    if (p) {
        if (auto* pr = p->gameObject()->GetComponent<RectTransform>()) return pr->rect();
    }
    // A root element fills the screen, in the units of its canvas.
    float s = 1.0f;
    if (auto* c = GetComponent<Canvas>()) s = c->scaleFactor();
    const float w = static_cast<float>(Screen::width()) / s, h = static_cast<float>(Screen::height()) / s;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

Rect RectTransform::rect() const {
    const Rect pr = parentRect();
    // With a parent 200 wide, anchors 0 and 1 and sizeDelta.x -20 give 180; equal anchors give
    // sizeDelta itself.
    const float w = pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    const float h = pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect pr = parentRect();
    // Anchors 0.2 and 0.6 with pivot 0.5 give 0.4 of the parent's width, counted from its left
    // edge.
    const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

void RectTransform::Sync() {
    Transform& t = transform();
    if (const auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
        // A root canvas covers the screen: centred on it, scaled from canvas units to pixels.
        const float s = c->scaleFactor();
        anchorMin = Vector2(0, 0);
        anchorMax = Vector2(1, 1);
        pivot = Vector2(0.5f, 0.5f);
        sizeDelta = Vector2(0, 0);
        mAnchoredPosition = Vector2(0, 0);
        t.setLocalScale(Vector3(s, s, 1));
        t.setPosition(Vector3(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0));
        // Read back because the position was set in world space, while mWritten is compared with
        // local ones.
        mWritten = Vector2(t.localPosition());
        mSynced = true;
        return;
    }
    const Vector3 lp = t.localPosition();
    const Vector2 ref = AnchorReference();
    // Someone moved the transform since we placed it: that move is the new anchored position.
    if (mSynced && Vector2(lp) != mWritten) mAnchoredPosition = Vector2(lp) - ref;
    // First placement: a node that gave only a transform position keeps it.
    if (!mSynced && mAnchoredPosition == Vector2(0, 0) && Vector2(lp) != Vector2(0, 0)) mAnchoredPosition = Vector2(lp) - ref;
    // After a read-back this comes out at the moved position, so the move stands; otherwise it
    // follows changes of the anchors or the parent's size.
    const Vector2 want = ref + mAnchoredPosition;
    if (Vector2(lp) != want) t.setLocalPosition(Vector3(want, lp.z));
    mWritten = want;
    mSynced = true;
}

Vector2 RectTransform::anchoredPosition() {
    Sync();
    return mAnchoredPosition;
}

void RectTransform::setAnchoredPosition(Vector2 p) {
    // Takes in a pending move of the transform first; otherwise the Sync below would read that
    // move back over p.
    Sync();
    mAnchoredPosition = p;
    Sync();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
    const Rect pr = parentRect();
    // Solves rect's formula for sizeDelta: 300 wanted in a parent 200 wide with anchors 0 and 1
    // gives 100.
    if (axis == 0) sizeDelta.x = value - pr.width * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = value - pr.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const Rect r = rect();
    const Matrix4 m = transform().localToWorldMatrix();
    out[0] = Vector3(m * Vector4(r.xMin(), r.yMin(), 0, 1));
    out[1] = Vector3(m * Vector4(r.xMin(), r.yMax(), 0, 1));
    out[2] = Vector3(m * Vector4(r.xMax(), r.yMax(), 0, 1));
    out[3] = Vector3(m * Vector4(r.xMax(), r.yMin(), 0, 1));
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const { return ContainsScreenPoint(screen, glm::inverse(transform().localToWorldMatrix())); }

bool RectTransform::ContainsScreenPoint(Vector2 screen, const Matrix4& worldToLocal) const {
    Vector2 local;
    return RectTransformUtility::ScreenPointToLocalPoint(worldToLocal, screen, local) && rect().Contains(local);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, Vector2& local) {
    return rect && ScreenPointToLocalPoint(glm::inverse(rect->transform().localToWorldMatrix()), screen, local);
}

bool RectTransformUtility::ScreenPointToLocalPoint(const Matrix4& inv, Vector2 screen, Vector2& local) {
    // Interface space is the screen: intersect the screen ray (along -Z) with the element's plane.
    const Vector3 o = Vector3(inv * Vector4(screen, 0, 1));
    // The w of 0 leaves translation out, as this is a direction. With d.z near 0 the ray runs
    // along the plane and the division below has no useful result, so local stays unwritten.
    const Vector3 d = Vector3(inv * Vector4(0, 0, 1, 0));
    if (std::abs(d.z) < 1e-6f) return false;
    const float t = -o.z / d.z;
    local = Vector2(o + d * t);
    return true;
}

}  // namespace engine
