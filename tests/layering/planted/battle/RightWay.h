// The planted tree's legal include: the battle uses the framework.
#pragma once

#include "foundation/Singleton.h"
