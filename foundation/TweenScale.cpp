#include "foundation/TweenScale.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

#include <algorithm>

namespace tolvane {

void TweenScale::Awake() {
    transform().setLocalScale(from);
    if (playOnAwake) Play();
}

void TweenScale::Play() {
    mDoUpdate = true;
    mReverse = false;
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
}

void TweenScale::PlayReverse() {
    mDoUpdate = true;
    mReverse = true;
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
}

void TweenScale::Update() {
    if (!mDoUpdate || during <= 0) return;
    const float now = engine::Time::realtimeSinceStartup();
    if (delay > 0) {
        if (now - mLastUpdateTime <= delay) return;
        mLastUpdateTime = now;
        delay = 0;
    }
    const float k = std::min(1.0f, (now - mLastUpdateTime) / during);
    const engine::Vector3 a = mReverse ? to : from, b = mReverse ? from : to;
    transform().setLocalScale(a + (b - a) * k);
    if (k >= 1) mDoUpdate = false;
}

}  // namespace tolvane
