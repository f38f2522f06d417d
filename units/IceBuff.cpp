#include "units/IceBuff.h"
