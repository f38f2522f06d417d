// A planted fault for the layering test: the framework reaching up into the battle by angle brackets.
#pragma once

#include <battle/RightWay.h>
