// A planted fault for the layering test: the framework reaching up into the battle.
#pragma once

#include "battle/RightWay.h"
#include "foundation/Singleton.h"
