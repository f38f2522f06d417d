// A precondition on one blackboard value, found by name once at activation.
#pragma once

#include "foundation/bt/BTPrecondition.h"

#include <string>

namespace tolvane::BT {

class BTPreconditionUseDB : public BTPrecondition {
public:
    explicit BTPreconditionUseDB(std::string dataToCheck) : _dataToCheck(std::move(dataToCheck)) {}
    void Activate(Database* database) override;

    const std::string& dataToCheck() const { return _dataToCheck; }

protected:
    std::string _dataToCheck;
    int _dataIdToCheck = -1;
};

}  // namespace tolvane::BT
