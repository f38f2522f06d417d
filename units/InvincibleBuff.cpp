#include "units/InvincibleBuff.h"
