// An action that resets one blackboard value, to a default or to another entry's value, in one tick;
// with shouldClear it resets again when its branch is cleared.
#pragma once

#include "foundation/bt/ResetDataAction.h"

namespace tolvane::BT {

template <class T>
class ResetData : public ResetDataAction<T> {
public:
    ResetData(std::string dataToReset, T defaultData, bool shouldClear = false, std::shared_ptr<BTPrecondition> precondition = nullptr)
        : ResetDataAction<T>(std::move(dataToReset), std::move(defaultData), std::move(precondition)), _shouldClear(shouldClear) {}
    ResetData(std::string dataToReset, std::string targetData, bool shouldClear = false, std::shared_ptr<BTPrecondition> precondition = nullptr)
        : ResetDataAction<T>(std::move(dataToReset), std::move(targetData), std::move(precondition)), _shouldClear(shouldClear) {}

    void Clear() override {
        BTAction::Clear();
        if (_shouldClear) Execute();
    }

protected:
    BTResult Execute() override {
        this->Store();
        return BTResult::Ended;
    }

private:
    bool _shouldClear = false;
};

}  // namespace tolvane::BT
