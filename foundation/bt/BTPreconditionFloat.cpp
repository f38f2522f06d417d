// The float comparisons. EqualTo is exact on purpose: it is meant for values set, not computed.
#include "foundation/bt/BTPreconditionFloat.h"

#include "foundation/bt/Database.h"

namespace tolvane::BT {

bool BTPreconditionFloat::Check() {
    if (!_database) return false;
    const float value = _database->GetData<float>(_dataIdToCheck);
    switch (func) {
        case FloatFunction::LessThan: return value < rhs;
        case FloatFunction::GreaterThan: return value > rhs;
        case FloatFunction::EqualTo: return value == rhs;
    }
    return false;
}

}  // namespace tolvane::BT
