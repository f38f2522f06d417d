// The bool test.
#include "foundation/bt/BTPreconditionBool.h"

#include "foundation/bt/Database.h"

namespace tolvane::BT {

bool BTPreconditionBool::Check() { return _database && _database->GetData<bool>(_dataIdToCheck) == rhs; }

}  // namespace tolvane::BT
