// Damage over time (poison, fire): DamageCount ticks, one every DamageTime seconds.
#pragma once

#include "units/BaseBuff.h"

/// A tick deals ceiling(DamageValue) (1 when it is 0) plus DamagePercent % of the giver's attack,
/// less the unit's defence, and always at least 1 hit point.
class DotBuff : public BaseBuff {
public:
    /// `playerAttack`: the current attack of whoever gave the buff.
    DotBuff(std::int32_t srl, const BuffDefine& data, SoldierController* obj, std::int32_t playerAttack)
        : BaseBuff(srl, data, obj), mPlayerAttack(playerAttack) {}
    bool IsAlive() override { return mCurDamageCount > 0; }
    void OnStart() override;
    void OnUpdate() override;
    void OnStop() override;
    /// Hit points one tick asks the unit to lose, before the minimum of 1.
    std::int32_t TickDamage() const;

private:
    std::int32_t mCurDamageCount = 0;
    int64_t mLastBuffTime = 0;
    std::int32_t mPlayerAttack = 0;
};
