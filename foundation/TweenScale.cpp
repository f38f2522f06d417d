/*
 * Polls a real-time ramp each Update and blends the local scale between two vectors, leaving it
 * untouched while the ramp gives nothing.
 */
#include "foundation/TweenScale.h"

#include "platform/GameObject.h"

namespace tolvane {

void TweenScale::Awake() {
    transform().setLocalScale(from);
    if (playOnAwake) Play();
}

void TweenScale::Play() { mRamp.Start(false); }

void TweenScale::PlayReverse() { mRamp.Start(true); }

void TweenScale::Update() {
    if (const auto k = mRamp.Advance(delay, during)) transform().setLocalScale(from + (to - from) * *k);
}

}  // namespace tolvane
