// A timed rise (or fall) of a unit's defence.
#pragma once

#include "units/BaseBuff.h"

/// Lives During seconds; the change goes through the unit's rounding on start and on stop.
class DefenceBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    void OnStart() override;
    void OnStop() override;

private:
    float mAddDefence = 0;
};
