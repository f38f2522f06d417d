/*
 * Flies an arrow to its target and ends it on arrival or time-out. Launch stores the flight's data
 * and sets IsUpdate, without which Update does nothing. A height above 0 follows a Bezier curve by
 * battle time; otherwise the arrow steps towards the end point. Both end in DestroyArrow.
 */
#include "units/Arrow.h"

#include "foundation/Utils.h"
#include "platform/Time.h"
#include "units/FlightPath.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

using engine::Vector3;

void Arrow::FlyToTarget(SoldierController* target, float height, engine::GameObject* effect) { Launch(target, height, effect, true); }

void Arrow::Launch(SoldierController* target, float height, engine::GameObject* effect, bool raiseLowStart) {
    mImpactEffect = effect;
    mTarget = target;
    if (target) mEndPos = target->position();
    mFlyHeight = height;
    mStartPos = raiseLowStart ? FlightPath::RaisedStart(transform().position()) : transform().position();
    if (height > 0) {
        mStartTime = BattleClock::Ns();
        // The arc's duration comes from the straight distance: 30 units at speed 20 take 1.5
        // seconds.
        mSetpTime = glm::distance(mEndPos, mStartPos) / mFlySpeed;
        mMiddlePos = FlightPath::ArcMiddle(mStartPos, mEndPos, height);
    }
    mLastUpdateTime = BattleClock::RealNs();
    IsUpdate = true;
}

void Arrow::Update() {
    if (!IsUpdate) return;
    // Once the target is dead or gone, the arrow flies on to its last known position.
    if (SoldierController* t = mTarget.Get(); t && !t->IsDead) mEndPos = t->position();
    bool arcDone = false;
    if (mFlyHeight > 0) {
        // Built once, on the first update, with the end point as it stands then.
        if (!mBezier) mBezier.emplace(mStartPos, mMiddlePos, mEndPos);
        const float t = FlightPath::ArcT(BattleClock::Since(mStartTime), mSetpTime);
        const Vector3 p = mBezier->GetPointAtTime(t);
        FlightPath::Face(transform(), p);
        transform().setPosition(p);
        arcDone = t >= 1.0f;
    } else {
        FlightPath::Face(transform(), mEndPos);
        transform().setPosition(FlightPath::StepTowards(transform().position(), mEndPos, mFlySpeed * engine::Time::deltaTime()));
    }
    const float age = BattleClock::RealSince(mLastUpdateTime);
    // For a straight flight the time limit comes before the arrival test, so a late arrival shows
    // no impact; an arc tests arrival first.
    if (mFlyHeight <= 0 && age > mArrowMaxFlyTime) {
        DestroyArrow(false, true);
    } else if (arcDone || FlightPath::Arrived(transform().position(), mEndPos)) {
        DestroyArrow(false, false);
    } else if (age > mMaxArcFlyTime) {
        DestroyArrow(false, true);
    }
}

void Arrow::DestroyArrow(bool touchGround, bool timeCheck) {
    (void)touchGround;
    IsUpdate = false;
    if (!timeCheck) {
        const Vector3 p = transform().position();
        if (engine::GameObject* fx = mImpactEffect.Get()) tolvane::Utils::PlayEffectUsePool(fx, Vector3(p.x, 0, p.z), 0.0f);
    }
    engine::GameObject::Destroy(gameObject());
}

void Arrow::OnDestroy() {
    mTarget.Reset();
    mBezier.reset();
    mImpactEffect.Reset();
}
