// Growth of the body: the unit's scale rises by the amount each tick and goes back at the end.
#pragma once

#include "units/BaseBuff.h"

/// Lives During seconds; DamageCount ticks, one every DamageTime seconds.
class BodyScaleBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    void OnStart() override;
    void OnUpdate() override;
    void OnStop() override;

private:
    std::int32_t mCurDamageCount = 0;
    int64_t mLastBuffTime = 0;
};
