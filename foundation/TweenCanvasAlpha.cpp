/*
 * Polls a real-time ramp each Update and writes the resulting alpha to a canvas group, which is
 * looked up or added on first need.
 */
#include "foundation/TweenCanvasAlpha.h"

#include "platform/GameObject.h"

namespace tolvane {

engine::CanvasGroup* TweenCanvasAlpha::Group() {
    if (!canvasGroup) {
        engine::CanvasGroup* g = GetComponent<engine::CanvasGroup>();
        if (!g) g = gameObject()->AddComponent<engine::CanvasGroup>();
        canvasGroup = g;
    }
    return canvasGroup.Get();
}

void TweenCanvasAlpha::Awake() {
    if (engine::CanvasGroup* g = Group()) g->alpha = from;
    ModifyRayCast();
    if (playOnAwake) Play();
}

// A play during a running fade starts again from the beginning of the ramp, not from the current
// alpha.
void TweenCanvasAlpha::Play() { mRamp.Start(false); }

void TweenCanvasAlpha::PlayReverse() { mRamp.Start(true); }

void TweenCanvasAlpha::Reset() {
    mRamp.Stop();
    if (engine::CanvasGroup* g = Group()) g->alpha = from;
    ModifyRayCast();
}

void TweenCanvasAlpha::ModifyRayCast() {
    if (engine::CanvasGroup* g = Group()) g->blocksRaycasts = g->alpha != 0.0f;
}

void TweenCanvasAlpha::Update() {
    engine::CanvasGroup* g = Group();
    if (!g) return;
    const auto k = mRamp.Advance(delay, during);
    if (!k) return;
    g->alpha = from + (to - from) * Curve(*k);
    // Advance has just stopped the ramp at its end, so touch blocking is settled from the final
    // alpha.
    if (!mRamp.running()) ModifyRayCast();
}

}  // namespace tolvane
