// Tests whether a blackboard slot holds an object.
#pragma once

#include "foundation/bt/BTPreconditionUseDB.h"

namespace tolvane::BT {

class BTPreconditionNull : public BTPreconditionUseDB {
public:
    enum class NullFunction { NotNull = 1, Null = 2 };

    BTPreconditionNull(std::string dataToCheck, NullFunction func) : BTPreconditionUseDB(std::move(dataToCheck)), func(func) {}
    bool Check() override;

    NullFunction func;
};

}  // namespace tolvane::BT
