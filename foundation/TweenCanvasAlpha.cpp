#include "foundation/TweenCanvasAlpha.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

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

void TweenCanvasAlpha::Play() {
    mDoUpdate = true;
    mReverse = false;
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
}

void TweenCanvasAlpha::PlayReverse() {
    mDoUpdate = true;
    mReverse = true;
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
}

void TweenCanvasAlpha::Reset() {
    mDoUpdate = false;
    if (engine::CanvasGroup* g = Group()) g->alpha = from;
    ModifyRayCast();
}

void TweenCanvasAlpha::ModifyRayCast() {
    if (engine::CanvasGroup* g = Group()) g->blocksRaycasts = g->alpha != 0.0f;
}

void TweenCanvasAlpha::Update() {
    if (!mDoUpdate || during <= 0) return;
    const float now = engine::Time::realtimeSinceStartup();
    if (delay > 0) {
        if (now - mLastUpdateTime <= delay) return;
        mLastUpdateTime = now;
        delay = 0;
    }
    engine::CanvasGroup* g = Group();
    if (!g) return;
    const float t = now - mLastUpdateTime;
    if (t < during) {
        const float k = Curve(mReverse ? 1 - t / during : t / during);
        g->alpha = from + (to - from) * k;
        return;
    }
    g->alpha = from + (to - from) * Curve(mReverse ? 0.0f : 1.0f);
    mDoUpdate = false;
    ModifyRayCast();
}

}  // namespace tolvane
