// Frost: damage over time that also marks the unit as not allowed to move.
#pragma once

#include "units/DotBuff.h"

/// Nothing reads the move flag yet, so a frozen unit keeps walking.
class IceBuff : public DotBuff {
public:
    using DotBuff::DotBuff;
    bool AllowMove() override { return false; }
};
