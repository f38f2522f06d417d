// A timed change of a unit's walking speed (only applied while its agent is on).
#pragma once

#include "units/BaseBuff.h"

/// Lives During seconds; the change goes through the unit's rounding on start and on stop.
class MoveSpeedBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    void OnStart() override;
    void OnStop() override;

private:
    float mAddSpeed = 0;
};
