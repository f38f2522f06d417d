// A timed buff that marks its unit invincible; no buff type makes one and nothing reads the mark.
#pragma once

#include "units/BaseBuff.h"

class InvincibleBuff : public BaseBuff {
public:
    using BaseBuff::BaseBuff;
    bool Invincible() override { return true; }
};
