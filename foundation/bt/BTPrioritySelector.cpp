// Choosing, running and dropping the selector's active child.
#include "foundation/bt/BTPrioritySelector.h"

namespace tolvane::BT {

// DoEvaluate searches from the first child on each call, and Tick runs just the child it chose.
bool BTPrioritySelector::DoEvaluate() {
    if (_children.empty()) return true;
    for (auto& child : _children) {
        if (!child->Evaluate()) continue;
        // Choosing the same child again skips the clear, so its progress survives.
        if (_activeChild && _activeChild != child) _activeChild->Clear();
        _activeChild = child;
        return true;
    }
    Clear();
    return false;
}

BTResult BTPrioritySelector::Tick() {
    if (!_activeChild) return BTResult::Ended;
    const BTResult result = _activeChild->Tick();
    // Dropping the finished child makes Tick return Ended until another evaluation chooses one.
    if (result != BTResult::Running) Clear();
    return result;
}

void BTPrioritySelector::Clear() {
    if (!_activeChild) return;
    _activeChild->Clear();
    _activeChild.reset();
}

}  // namespace tolvane::BT
