#include "units/BodyScaleBuff.h"

#include "platform/Time.h"
#include "units/SoldierController.h"

void BodyScaleBuff::OnStart() {
    BaseBuff::OnStart();
    mLastBuffTime = mTimeStart;
    mCurDamageCount = mBuffData.DamageCount;
}

void BodyScaleBuff::OnUpdate() {
    const float now = engine::Time::sceneTime();
    if (now - mLastBuffTime < mBuffData.DamageTime || mCurDamageCount <= 0 || IsDead()) return;
    mLastBuffTime = now;
    const float amount = Amount(mSoldier->sData.originScale);
    if (amount != 0) mSoldier->AddBodyScale(amount);
    --mCurDamageCount;
}

void BodyScaleBuff::OnStop() {
    mCurDamageCount = 0;
    if (!IsDead()) mSoldier->ReduceBodyScale();
    BaseBuff::OnStop();
}
