// A timed rise (or fall) of a unit's attack.
#pragma once

#include "units/BaseBuff.h"

/// Lives During seconds; the change goes through the unit's rounding on start and on stop.
class AttackBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    void OnStart() override;
    void OnStop() override;

private:
    float mAddDamage = 0;
};
