// A planted fault for the layering test: the framework reaching up into the battle by a relative path.
#include "../battle/RightWay.h"
