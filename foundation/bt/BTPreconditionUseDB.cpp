// Resolving the checked blackboard name to its id.
#include "foundation/bt/BTPreconditionUseDB.h"

#include "foundation/bt/Database.h"

namespace tolvane::BT {

void BTPreconditionUseDB::Activate(Database* database) {
    if (_activated) return;
    BTPrecondition::Activate(database);
    if (database) _dataIdToCheck = database->GetDataId(_dataToCheck);
}

}  // namespace tolvane::BT
