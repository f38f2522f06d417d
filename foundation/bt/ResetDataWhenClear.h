// An action that runs until its branch is left, and only then resets one blackboard value (to a
// default or to another entry's value). Never stores while it runs.
#pragma once

#include "foundation/bt/ResetDataAction.h"

namespace tolvane::BT {

template <class T>
class ResetDataWhenClear : public ResetDataAction<T> {
public:
    using ResetDataAction<T>::ResetDataAction;

    void Clear() override {
        BTAction::Clear();
        this->Store();
    }
};

}  // namespace tolvane::BT
