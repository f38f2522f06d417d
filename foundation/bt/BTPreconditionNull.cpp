// The presence test.
#include "foundation/bt/BTPreconditionNull.h"

#include "foundation/bt/Database.h"

namespace tolvane::BT {

// Check maps the slot's IsNull answer to the wanted state, but without a blackboard it fails even
// for Null.
bool BTPreconditionNull::Check() {
    if (!_database) return false;
    const bool present = !_database->IsNull(_dataIdToCheck);
    switch (func) {
        case NullFunction::NotNull: return present;
        case NullFunction::Null: return !present;
    }
    return false;
}

}  // namespace tolvane::BT
