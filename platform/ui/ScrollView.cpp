// Scrolling: drags move the content, an elastic edge resists and springs back, flicks glide.
#include "platform/ui/ScrollView.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/ContentSizeFitter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// How far content pulled past an edge by `over` shows: less and less as it is pulled further.
float RubberDelta(float over, float viewSize) {
    // A zero-sized view would put a zero into the division below, so nothing of the pull is shown.
    if (viewSize <= 0) return 0;
    // The result keeps the sign of `over` and approaches `viewSize` without reaching it. With a
    // view of 500, a pull of 100 gives (1 - 1/1.11) * 500, about 49.5.
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target (the classic game-programming smooth damp).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps the division below finite when `elasticity` is set to 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime, x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Both comparisons agree when the step has reached or crossed the target from the side it
    // started on. It then lands exactly there with no speed left, so the spring does not swing
    // past the edge.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollView::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

bool ScrollView::LocalPointer(Vector2 screen, Vector2& local) const {
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(View(), screen, local);
}

// The content box is built from the content's local position, which is in the view's space just
// because the content is a direct child of the view. Content rotation is not taken into account.
void ScrollView::Bounds(Rect& contentBox, Rect& viewBox) const {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    viewBox = v ? v->rect() : Rect{};
    if (!c) {
        // Equal boxes make every offset and scroll range come out as zero, so callers need no case
        // of their own for absent content.
        contentBox = viewBox;
        return;
    }
    // The content's size may come from its layout, which the drawing pass has not fitted yet.
    if (auto* fit = c->GetComponent<ContentSizeFitter>(); fit && fit->enabled()) fit->Fit();
    // Runs after the fit, so the position read below belongs to the new size and to any move made
    // directly on the transform.
    c->Sync();
    const Rect r = c->rect();
    const Vector3 p = c->transform().localPosition(), s = c->transform().localScale();
    contentBox = {p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
    // Content smaller than the view counts as the view's size, placed by its pivot.
    for (int a = 0; a < 2; ++a) {
        const float cs = a == 0 ? contentBox.width : contentBox.height, vs = a == 0 ? viewBox.width : viewBox.height;
        if (cs >= vs) continue;
        // The missing length is added on the sides the pivot leaves free. With a view of 400,
        // content of 300 and pivot y 1, the box grows 100 downwards, so a short list rests at the
        // top.
        const float excess = vs - cs, pv = c->pivot[a];
        if (a == 0) {
            contentBox.x -= excess * pv;
            contentBox.width = vs;
        } else {
            contentBox.y -= excess * pv;
            contentBox.height = vs;
        }
    }
}

// The move that brings content displaced by `delta` back inside the view (0 when it is inside).
static Vector2 OffsetFor(const Rect& c, const Rect& v, Vector2 delta, bool h, bool vert) {
    Vector2 off(0, 0);
    const bool axes[2] = {h, vert};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        // `c` is measured where the content is now, and `delta` is a move not yet made, so callers
        // can test a position before writing it.
        const float cMin = c.min()[a] + delta[a], cMax = c.max()[a] + delta[a];
        const float minOff = v.min()[a] - cMin, maxOff = v.max()[a] - cMax;
        // A negative `minOff` is a gap at the low edge, a positive `maxOff` a gap at the high
        // edge. A view of 0..400 and content of -550..350 give 50, a move up. Bounds makes the
        // content at least as long as the view, so one correction per axis is enough; the
        // tolerance ignores rounding noise.
        if (minOff < -0.001f) off[a] = minOff;
        else if (maxOff > 0.001f) off[a] = maxOff;
    }
    return off;
}

Vector2 ScrollView::Overstretch() const {
    Rect c, v;
    Bounds(c, v);
    return OffsetFor(c, v, {0, 0}, horizontal, vertical);
}

void ScrollView::SetContentPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 cur = c->anchoredPosition();
    // An axis that does not scroll keeps its present position, so callers may compute both axes
    // freely.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    // Listeners hear of real moves, not of each frame in which the content rests.
    if (p == cur) return;
    c->setAnchoredPosition(p);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c || !isActiveAndEnabled()) return;
    Vector2 local;
    // The drag starts after this test succeeds; otherwise `mDragging` stays false and OnDrag
    // ignores the moves that follow.
    if (!LocalPointer(e.position, local)) return;
    mDragging = true;
    mPointerStart = local;
    mContentStart = c->anchoredPosition();
    mVelocity = {0, 0};
    mSpringSpeed = {0, 0};
}

void ScrollView::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!mDragging || !c) return;
    Vector2 local;
    if (!LocalPointer(e.position, local)) return;
    // Measured from the start of the drag rather than from the last event, so the elastic
    // resistance is applied once to the whole pull and does not build up. The pointer is in the
    // view's space, which stays still while the content moves.
    Vector2 pos = mContentStart + (local - mPointerStart);
    Rect cb, vb;
    Bounds(cb, vb);
    const Vector2 off = OffsetFor(cb, vb, pos - c->anchoredPosition(), horizontal, vertical);
    // This puts the content exactly on the edge, which is the final answer for Clamped. Elastic
    // then gives back part of the pull: with a view height of 500, an `off.y` of -100 ends about
    // 49.5 past the edge. Unrestricted takes the correction out again.
    pos += off;
    if (movementType == Movement::Elastic) {
        if (off.x != 0) pos.x -= RubberDelta(off.x, vb.width);
        if (off.y != 0) pos.y -= RubberDelta(off.y, vb.height);
    } else if (movementType == Movement::Unrestricted) {
        pos -= off;
    }
    SetContentPosition(pos);
}

void ScrollView::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    // Unscaled time keeps scrolling alive when the game's time scale is 0.
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Rect cb, vb;
    Bounds(cb, vb);
    const Vector2 off = OffsetFor(cb, vb, {0, 0}, horizontal, vertical);
    const Vector2 cur = c->anchoredPosition();
    if (!mDragging && (off != Vector2(0, 0) || mVelocity != Vector2(0, 0))) {
        Vector2 pos = cur;
        for (int a = 0; a < 2; ++a) {
            if (movementType == Movement::Elastic && off[a] != 0) {
                float speed = mVelocity[a];
                // The glide speed is handed to the spring and taken back, so a flick that runs
                // past the edge slows and returns without a jerk.
                pos[a] = SmoothDamp(cur[a], cur[a] + off[a], speed, elasticity, dt);
                // The last half unit is not worth a spring: settle on the edge.
                if (std::abs(cur[a] + off[a] - pos[a]) < 0.5f) {
                    pos[a] = cur[a] + off[a];
                    speed = 0;
                }
                mVelocity[a] = speed;
            } else if (inertia) {
                // Raising the rate to `dt` makes the slowdown independent of frame rate. At 0.135
                // and 60 frames a second, each frame keeps about 0.967 of the speed.
                mVelocity[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::abs(mVelocity[a]) < 1) mVelocity[a] = 0;
                pos[a] += mVelocity[a] * dt;
            } else {
                mVelocity[a] = 0;
            }
        }
        // The boxes were measured at `cur`, so the planned move is passed as the delta.
        if (movementType == Movement::Clamped) pos += OffsetFor(cb, vb, pos - cur, horizontal, vertical);
        SetContentPosition(pos);
    }
    // Speed is taken from how the content really moved, edge resistance included. `mHasPrev`
    // prevents a first reading against a position that was not yet recorded.
    if (mDragging && inertia && mHasPrev) {
        const Vector2 now = c->anchoredPosition();
        const Vector2 v = (now - mPrevPosition) / dt;
        // Blending evens out jittery touches: a frame of 1/60 second counts for about a sixth, one
        // of 0.1 second or more replaces the old speed.
        mVelocity = glm::mix(mVelocity, v, std::min(1.0f, dt * 10));
    }
    mPrevPosition = c->anchoredPosition();
    mHasPrev = true;
}

Vector2 ScrollView::normalizedPosition() const {
    Rect cb, vb;
    Bounds(cb, vb);
    Vector2 n(0, 0);
    for (int a = 0; a < 2; ++a) {
        const float range = cb.size()[a] - vb.size()[a];
        // With a view of 0..400 and content 900 long, the range is 500: content at -500..400 gives
        // 1, at 0..900 gives 0. The result is not clamped, so an elastic pull goes outside 0..1.
        // Content that fits gives 0.
        n[a] = range <= 0.001f ? 0 : (vb.min()[a] - cb.min()[a]) / range;
    }
    return n;
}

void ScrollView::setNormalizedPosition(Vector2 n) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect cb, vb;
    Bounds(cb, vb);
    Vector2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        const float range = cb.size()[a] - vb.size()[a];
        if (range <= 0) continue;
        const float want = vb.min()[a] - std::clamp(n[a], 0.0f, 1.0f) * range;
        // Anchored position and box edge have different origins but move together, so the
        // difference between wanted and present edge is added.
        pos[a] += want - cb.min()[a];
    }
    // Without this a glide in progress would carry the content away from the requested place.
    mVelocity = {0, 0};
    SetContentPosition(pos);
}

}  // namespace engine
