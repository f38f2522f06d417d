/*
 * Flies a projectile at a unit and deals its damage on arrival. FlyToTarget stores the damage and
 * launches; Update then moves the bullet by arc or straight step and tests how the flight ends,
 * and DestroyBullet finishes it.
 */
#include "units/Bullet.h"

#include "foundation/Utils.h"
#include "platform/Time.h"
#include "units/FlightPath.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

using engine::Vector3;

void Bullet::FlyToTarget(SoldierController* target, float height, std::int32_t damage, engine::GameObject* effect) {
    if (!target || target->IsDead) return;
    mDamage = damage;
    Launch(target, height, effect, false);
}

void Bullet::Update() {
    if (!IsUpdate) return;
    // Once the target object is gone, the last known position stays the aim point and the flight
    // goes on.
    if (SoldierController* t = mTarget.Get()) mEndPos = t->position();
    if (mFlyHeight > 0) {
        // Recomputed as the target moves: 20 units at speed 10 take 2 s, so one second in the arc
        // parameter is 0.5.
        mSetpTime = glm::distance(mEndPos, mStartPos) / mFlySpeed;
        mMiddlePos = FlightPath::ArcMiddle(mStartPos, mEndPos, mFlyHeight);
        if (!mBezier) mBezier.emplace(mStartPos, mMiddlePos, mEndPos);
        transform().setPosition(mBezier->GetPointAtTime(FlightPath::ArcT(BattleClock::Since(mStartTime), mSetpTime)));
    } else {
        transform().setPosition(FlightPath::StepTowards(transform().position(), mEndPos, mFlySpeed * engine::Time::deltaTime()));
    }
    const Vector3 p = transform().position();
    // Order matters: a timed-out bullet deals no damage, and reaching the target is tested before
    // touching the ground, so a low hit still counts.
    if (BattleClock::RealSince(mLastUpdateTime) > mArrowMaxFlyTime) {
        DestroyBullet(false);
    } else if (glm::distance(p, mEndPos) < mCheckDis) {
        if (SoldierController* t = mTarget.Get(); t && !t->IsDead) t->ReduceHp(static_cast<float>(mDamage));
        DestroyBullet(false);
    } else if (p.y < mCheckDis) {
        DestroyBullet(true);
    }
}

void Bullet::DestroyBullet(bool touchGround) {
    (void)touchGround;
    IsUpdate = false;
    const Vector3 p = transform().position();
    if (engine::GameObject* fx = mImpactEffect.Get()) tolvane::Utils::PlayEffectUsePool(fx, Vector3(p.x, 0, p.z), 0.0f);
    engine::GameObject::Destroy(gameObject());
}
