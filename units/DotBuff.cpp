/*
 * Hurts a unit in counted ticks. OnStart loads the count that keeps IsAlive true, and OnUpdate
 * spends one per tick on TickDamage.
 */
#include "units/DotBuff.h"

#include "platform/Time.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

#include <cmath>

void DotBuff::OnStart() {
    BaseBuff::OnStart();
    mLastBuffTime = mTimeStart;
    mCurDamageCount = mBuffData.DamageCount;
}

std::int32_t DotBuff::TickDamage() const {
    std::int32_t a = mBuffData.DamageValue != 0 ? static_cast<std::int32_t>(std::ceil(mBuffData.DamageValue)) : 1;
    if (mBuffData.DamagePercent != 0)
        a += static_cast<std::int32_t>(std::ceil(static_cast<float>(mPlayerAttack) * static_cast<float>(mBuffData.DamagePercent) * 0.01f));
    // The giver's attack is fixed at construction, but defence is read anew each tick. DamageValue
    // 2.5 and 10 % of attack 45 give 3 + 5 = 8; defence 3 leaves 5.
    const std::int32_t d = a - (mSoldier ? mSoldier->stats().CurDef : 0);
    return d < 0 ? 1 : d;
}

void DotBuff::OnUpdate() {
    const int64_t now = BattleClock::Ns();
    if (engine::Time::Seconds(now - mLastBuffTime) < mBuffData.DamageTime || mCurDamageCount <= 0 || IsDead()) return;
    mLastBuffTime = now;
    mSoldier->ReduceHp(static_cast<float>(TickDamage()));
    --mCurDamageCount;
}

void DotBuff::OnStop() {
    mCurDamageCount = 0;
    BaseBuff::OnStop();
}
