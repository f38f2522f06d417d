// Compares a blackboard float with a number: less than, greater than, or exactly equal.
#pragma once

#include "foundation/bt/BTPreconditionUseDB.h"

namespace tolvane::BT {

class BTPreconditionFloat : public BTPreconditionUseDB {
public:
    enum class FloatFunction { LessThan = 1, GreaterThan = 2, EqualTo = 3 };

    BTPreconditionFloat(std::string dataToCheck, float rhs, FloatFunction func)
        : BTPreconditionUseDB(std::move(dataToCheck)), rhs(rhs), func(func) {}
    bool Check() override;

    float rhs;
    FloatFunction func;
};

}  // namespace tolvane::BT
