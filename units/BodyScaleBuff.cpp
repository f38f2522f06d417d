/*
 * Grows a unit in ticks by passing AddBodyScale an amount, then undoes it with ReduceBodyScale
 * when the buff stops.
 */
#include "units/BodyScaleBuff.h"

#include "platform/Time.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

void BodyScaleBuff::OnStart() {
    BaseBuff::OnStart();
    mLastBuffTime = mTimeStart;
    mCurDamageCount = mBuffData.DamageCount;
}

void BodyScaleBuff::OnUpdate() {
    const int64_t now = BattleClock::Ns();
    if (engine::Time::Seconds(now - mLastBuffTime) < mBuffData.DamageTime || mCurDamageCount <= 0 || IsDead()) return;
    mLastBuffTime = now;
    // Taken from the original scale, so ticks do not compound: 10 % of 1.0 asks for 0.1 each time.
    const float amount = Amount(mSoldier->sData.originScale);
    if (amount != 0) mSoldier->AddBodyScale(amount);
    --mCurDamageCount;
}

void BodyScaleBuff::OnStop() {
    mCurDamageCount = 0;
    if (!IsDead()) mSoldier->ReduceBodyScale();
    BaseBuff::OnStop();
}
