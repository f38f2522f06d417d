// An action's enter / execute / exit cycle.
#include "foundation/bt/BTAction.h"

#include "foundation/bt/BTConfiguration.h"
#include "platform/Log.h"

namespace tolvane::BT {

// Tick enters a Ready action and executes it in the same call; any result but Running exits it
// back to Ready, so the next tick enters afresh.
BTResult BTAction::Tick() {
    if (_status == BTActionStatus::Ready) {
        Enter();
        _status = BTActionStatus::Running;
    } else if (_status != BTActionStatus::Running) {
        return BTResult::Ended;
    }
    const BTResult result = Execute();
    if (result != BTResult::Running) {
        Exit();
        _status = BTActionStatus::Ready;
    }
    return result;
}

void BTAction::Clear() {
    // A Ready action was never entered or has already exited, so repeated clearing must not call
    // Exit again.
    if (_status != BTActionStatus::Ready) {
        Exit();
        _status = BTActionStatus::Ready;
    }
}

void BTAction::Enter() {
    if (BTConfiguration::ENABLE_BTACTION_LOG) engine::Log::Debug("BTAction enter: {}", name);
}

void BTAction::Exit() {
    if (BTConfiguration::ENABLE_BTACTION_LOG) engine::Log::Debug("BTAction exit: {}", name);
}

}  // namespace tolvane::BT
