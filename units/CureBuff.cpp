/*
 * Heals a unit in counted ticks. OnStart loads the count, which IsAlive tests, so it must run
 * before the buff is first checked for expiry.
 */
#include "units/CureBuff.h"

#include "platform/Time.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

#include <cmath>

void CureBuff::OnStart() {
    BaseBuff::OnStart();
    // Counting from the creation stamp puts the first tick DamageTime seconds in, not at once.
    mLastBuffTime = mTimeStart;
    mCurDamageCount = mBuffData.DamageCount;
}

void CureBuff::OnUpdate() {
    const int64_t now = BattleClock::Ns();
    if (engine::Time::Seconds(now - mLastBuffTime) < mBuffData.DamageTime || mCurDamageCount <= 0 || IsDead()) return;
    mLastBuffTime = now;
    if (mBuffData.DamageValue != 0) {
        mSoldier->AddHp(static_cast<std::int32_t>(std::ceil(mBuffData.DamageValue)));
    } else {
        // Rounded up: 5 % of 150 maximum hit points is 7.5, which heals 8. A heal of 0 still uses
        // up a tick.
        const float heal = std::ceil(static_cast<float>(mSoldier->sData.maxHp) * static_cast<float>(mBuffData.DamagePercent) * 0.01f);
        if (heal != 0) mSoldier->AddHp(static_cast<std::int32_t>(heal));
    }
    --mCurDamageCount;
}

void CureBuff::OnStop() {
    mCurDamageCount = 0;
    BaseBuff::OnStop();
}
