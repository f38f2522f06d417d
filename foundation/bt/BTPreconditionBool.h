// Passes when a blackboard bool equals the wanted value.
#pragma once

#include "foundation/bt/BTPreconditionUseDB.h"

namespace tolvane::BT {

class BTPreconditionBool : public BTPreconditionUseDB {
public:
    BTPreconditionBool(std::string dataToCheck, bool rhs) : BTPreconditionUseDB(std::move(dataToCheck)), rhs(rhs) {}
    bool Check() override;

    bool rhs;
};

}  // namespace tolvane::BT
