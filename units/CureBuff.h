// Healing in DamageCount ticks, one every DamageTime seconds.
#pragma once

#include "units/BaseBuff.h"

class CureBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    /// Until the last tick is done.
    bool IsAlive() override { return mCurDamageCount > 0; }
    void OnStart() override;
    void OnUpdate() override;
    void OnStop() override;

private:
    std::int32_t mCurDamageCount = 0;
    int64_t mLastBuffTime = 0;
};
