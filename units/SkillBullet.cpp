/*
 * Carries a projectile from launch to impact. FlyToTarget or FlyToPoint sets the aim point,
 * BulleyFly shifts it by the drop rule and prepares one of three flights, and Update then moves
 * the bullet each frame until it arrives or times out. On arrival AttackTarget deals the blow and
 * one of the two destroy methods ends the flight. IsUpdate separates these phases: an accepted
 * launch sets it and either destroy method clears it, so the blow lands once.
 */
#include "units/SkillBullet.h"

#include "foundation/MsgType.h"
#include "units/UnitMsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "units/AttackAreaParam.h"
#include "units/FlightPath.h"
#include "units/SoldierController.h"
#include "units/TrapController.h"
#include "units/BattleClock.h"

#include <cmath>

using engine::Vector3;

void SkillBullet::FlyToTarget(SoldierController* target, const BulletDefine& data, std::int32_t damage, std::int32_t atk,
                              engine::GameObject* effect, bool isEnemy, const Vector3& offset) {
    mTarget = target;
    if (target) mEndPos = target->position();
    BulleyFly(data, damage, atk, effect, isEnemy, offset);
}

void SkillBullet::FlyToPoint(const Vector3& pointPos, const BulletDefine& data, std::int32_t damage, std::int32_t atk,
                             engine::GameObject* effect, bool isEnemy, const Vector3& offset) {
    mEndPos = pointPos;
    mTarget.Reset();
    BulleyFly(data, damage, atk, effect, isEnemy, offset);
}

void SkillBullet::BulleyFly(const BulletDefine& data, std::int32_t damage, std::int32_t atk, engine::GameObject* effect, bool isEnemy,
                            const Vector3& dropPointOffset) {
    // The speed also divides the distance below, so zero has to be turned away first. IsUpdate is
    // not set on this path, so no move or blow follows.
    if (data.BulletSpeed <= 0) {  // the table refuses such rows; a hand-made one must not hang in the air
        engine::Log::Error("bullet {} has speed {}, it cannot fly", data.ID, data.BulletSpeed);
        engine::GameObject::Destroy(gameObject());
        return;
    }
    mImpactEffect = effect;
    mDamage = damage;
    mTrapAtk = atk;
    mIsEnemy = isEnemy;
    bulletData = data;
    mBulletType = static_cast<BulletType>(data.BulletType);
    mDropPointType = static_cast<DropPointType>(data.DropPointType);
    mBulletFlyType = static_cast<BulletFlyType>(data.BulletFlyType);

    if (engine::Random::Range(0, 100) >= 50) leftOrRight = -1;

    const float r = data.DropPointRandomRadius;
    auto scatter = [r] {
        // Each axis is drawn by itself, so the point falls in a square of half-side r. Separate
        // statements also fix which draw comes first, which the order of constructor arguments
        // would not.
        const float rx = engine::Random::Range(-r, r);
        const float rz = engine::Random::Range(-r, r);
        return Vector3(rx, 0, rz);
    };
    // A caller's offset replaces the row's DropPointParam; zero selects the row's. Only the
    // Horizontal and Vertical cases use either.
    const bool zeroOffset = dropPointOffset == Vector3(0);
    // A row's drop offset is along the shooter's line of fire, so one row serves both sides.
    const Vector3 ahead = LineOfFire(isEnemy);
    // For an enemy, ahead is (1, 0, 0) and aside (0, 0, 1); for the player's side both are
    // reversed. A Vertical parameter of 3 thus moves the aim point to +x for an enemy and to -x
    // for the player.
    const Vector3 aside(-ahead.z, 0, ahead.x);
    switch (mDropPointType) {
        case DropPointType::Horizontal:
            mEndPos += zeroOffset ? aside * data.DropPointParam : dropPointOffset;
            if (r > 0) mEndPos += scatter();
            break;
        case DropPointType::Vertical:
            mEndPos += zeroOffset ? ahead * data.DropPointParam : dropPointOffset;
            if (r > 0) mEndPos += scatter();
            break;
        case DropPointType::RandomCircle:
            mEndPos += scatter();
            break;
        default:
            break;
    }

    mStartPos = FlightPath::RaisedStart(transform().position());
    if (mBulletFlyType == BulletFlyType::Parabola) {
        mStartTime = BattleClock::Ns();
        mSetpTime = glm::distance(mEndPos, mStartPos) / data.BulletSpeed;
        mMiddlePos = FlightPath::ArcMiddle(mStartPos, mEndPos, data.BulletFlyHeight);
    } else {
        FlightPath::Face(transform(), mEndPos);
    }
    // Set at launch and not refreshed in Update, so the age measured from it is that of the whole
    // flight.
    mLastUpdateTime = BattleClock::RealNs();
    IsUpdate = true;
    if (mBulletFlyType == BulletFlyType::SCurve) {
        mFrequency = engine::Random::Range(1.0f, 2.0f);
        mAmplitude = engine::Random::Range(1.0f, 10.0f);
        mWeaveBase = transform().position();
        mWeaveLength = glm::distance(mWeaveBase, mEndPos);
    }
}

void SkillBullet::MoveOnArc() {
    // Built on the first move rather than at launch, so the curve ends where Update has just
    // placed the aim point.
    if (!mBezier) mBezier.emplace(mStartPos, mMiddlePos, mEndPos);
    // A homing target changes the pace of the arc, not its fixed shape.
    mSetpTime = glm::distance(mEndPos, mStartPos) / bulletData->BulletSpeed;
    mMiddlePos = FlightPath::ArcMiddle(mStartPos, mEndPos, bulletData->BulletFlyHeight);
    const float t = FlightPath::ArcT(BattleClock::Since(mStartTime), mSetpTime);
    const Vector3 p = mBezier->GetPointAtTime(t);
    FlightPath::Face(transform(), p);
    transform().setPosition(p);
    mArcDone = t >= 1.0f;  // the end of the curve is where the arc comes down
}

void SkillBullet::MoveWeaving(float dt) {
    // The weave swings across the line to the aim point and narrows onto it, so it lands there.
    mArcVal += dt;
    mWeaveBase = FlightPath::StepTowards(mWeaveBase, mEndPos, mSpeed * dt);
    Vector3 dir = mEndPos - mWeaveBase;
    dir.y = 0;
    const float left = glm::length(dir);
    Vector3 across(0, 0, 1);
    // A unit vector at right angles to the way left: (3, 0, 4) gives (-0.8, 0, 0.6). Close to the
    // end the length is too small to divide by, and the z axis set above stays.
    if (left > 1e-4f) across = Vector3(-dir.z, 0, dir.x) / left;
    // With 10 of 20 units left the factor is 0.5, so an amplitude of 4 swings at most 2. The cap
    // at 1 holds when a homing target moves farther off than the first distance.
    const float narrowing = mWeaveLength > 0 ? std::min(1.0f, glm::distance(mWeaveBase, mEndPos) / mWeaveLength) : 0.0f;
    const float swing = mAmplitude * std::sin(mArcVal * static_cast<float>(leftOrRight) * mFrequency) * narrowing;
    const Vector3 p = mWeaveBase + across * swing;
    FlightPath::Face(transform(), p);
    transform().setPosition(p);
}

void SkillBullet::Update() {
    if (!IsUpdate || !bulletData) return;
    const float dt = engine::Time::deltaTime();
    SoldierController* target = mTarget.Get();
    // Once the target is dead or gone the last aim point stays, and the bullet finishes its flight
    // there.
    if (mDropPointType == DropPointType::None && target && !target->IsDead) mEndPos = target->position();

    Vector3 checked;
    switch (mBulletFlyType) {
        case BulletFlyType::Parabola:
            MoveOnArc();
            checked = transform().position();
            break;
        case BulletFlyType::SCurve:
            MoveWeaving(dt);
            // Arrival is judged on the straight base, as the swing could hold the visible position
            // off the aim point.
            checked = mWeaveBase;
            break;
        default: {
            const Vector3 p = FlightPath::StepTowards(transform().position(), mEndPos, bulletData->BulletSpeed * dt);
            FlightPath::Face(transform(), mEndPos);
            transform().setPosition(p);
            checked = p;
            break;
        }
    }

    const float age = BattleClock::RealSince(mLastUpdateTime);
    const bool straight = mBulletFlyType != BulletFlyType::Parabola && mBulletFlyType != BulletFlyType::SCurve;
    // Tested before arrival, so a straight bullet past the limit strikes nothing even if this step
    // reached the aim point. Curves get the arrival test first.
    if (straight && age > mArrowMaxFlyTime) {
        DestroyBullet(true);
        return;
    }
    // A target that walked away from the fixed curve leaves the arc's end apart from mEndPos,
    // where Arrived alone might not hold; mArcDone ends the flight there.
    if (mArcDone || FlightPath::Arrived(checked, mEndPos)) {
        AttackTarget();
        if (bulletData->ArriveTargetHandle > 0) DestroyBulletDelay();
        else DestroyBullet(false);
        return;
    }
    if (!straight && age > mMaxCurveFlyTime) DestroyBullet(true);
}

void SkillBullet::AttackTarget() {
    if (!bulletData) return;
    const BulletDefine& b = *bulletData;
    if (mBulletType == BulletType::Boom) {
        AttackAreaParam param(mDamage, b.StrikeID, 0.0f, std::vector<std::int64_t>{b.BuffID}, mTrapAtk, 0, mIsEnemy);
        engine::EventBus::Broadcast(tolvane::UnitMsgType::ATTACK_TARGET_IN_CIRCLE, mEndPos, b.BulletParam, param);
    } else if (SoldierController* t = mTarget.Get(); t && !t->IsDead) {
        // A target that died on the way takes no hit, yet the call for the trap below is still
        // made.
        t->ReduceHp(static_cast<float>(mDamage));
    }
    TrapController::AddTrap(b.TrapID, transform().position(), mTrapAtk, mIsEnemy);
}

void SkillBullet::DestroyBullet(bool timeCheck) {
    IsUpdate = false;
    if (!timeCheck && bulletData) {
        const Vector3 p = transform().position();
        if (engine::GameObject* fx = mImpactEffect.Get()) tolvane::Utils::PlayEffectUsePool(fx, Vector3(p.x, 0, p.z), bulletData->EffectDuring);
        if (!bulletData->HitSound.empty()) tolvane::SoundManager::Instance().PlaySoundByName(bulletData->HitSound);
    }
    engine::GameObject::Destroy(gameObject());
}

void SkillBullet::DestroyBulletDelay() {
    IsUpdate = false;
    // The impact effect and sound belong to DestroyBullet and are not played on this path.
    engine::GameObject::Destroy(gameObject(), bulletData ? bulletData->ArriveTargetDelayTime : 0.0f);
}

void SkillBullet::OnDestroy() {
    mTarget.Reset();
    mBezier.reset();
    mImpactEffect.Reset();
}
