// What the two reset actions share: the entry to reset, its default or the entry to copy from.
#pragma once

#include "foundation/bt/BTAction.h"
#include "foundation/bt/Database.h"

#include <optional>
#include <string>

namespace tolvane::BT {

template <class T>
class ResetDataAction : public BTAction {
public:
    /// Resets `dataToReset` to `defaultData`.
    ResetDataAction(std::string dataToReset, T defaultData, std::shared_ptr<BTPrecondition> precondition = nullptr)
        : BTAction(std::move(precondition)), _dataToReset(std::move(dataToReset)), _defaultData(std::move(defaultData)) {}
    /// Resets `dataToReset` to the value of `targetData`.
    ResetDataAction(std::string dataToReset, std::string targetData, std::shared_ptr<BTPrecondition> precondition = nullptr)
        : BTAction(std::move(precondition)), _dataToReset(std::move(dataToReset)), _defaultData{}, _targetData(std::move(targetData)) {}

    void Activate(Database* database) override {
        if (_activated) return;
        BTAction::Activate(database);
        if (!database) return;
        _dataIdToReset = database->GetDataId(_dataToReset);
        _targetDataId = _targetData ? database->GetDataId(*_targetData) : -1;
    }

protected:
    /// The target's value when there is a target, else the default.
    void Store() {
        if (!_database) return;
        if (_targetDataId >= 0)
            _database->SetData<T>(_dataIdToReset, _database->template GetData<T>(_targetDataId));
        else
            _database->SetData<T>(_dataIdToReset, _defaultData);
    }

    std::string _dataToReset;
    int _dataIdToReset = -1;
    T _defaultData;
    std::optional<std::string> _targetData;
    int _targetDataId = -1;
};

}  // namespace tolvane::BT
