// Stepping through the sequence's children.
#include "foundation/bt/BTSequence.h"

namespace tolvane::BT {

bool BTSequence::DoEvaluate() {
    if (_children.empty()) return true;
    if (_activeChild) {
        if (_activeChild->Evaluate()) return true;
        _activeChild->Clear();
        _activeChild.reset();
        _activeIndex = -1;
        return false;
    }
    return _children.front()->Evaluate();
}

BTResult BTSequence::Tick() {
    // Nothing to run: a sequence without children is done at once.
    if (_children.empty()) return BTResult::Ended;
    if (!_activeChild) {
        _activeIndex = 0;
        _activeChild = _children.front();
    }
    const BTResult result = _activeChild->Tick();
    if (result != BTResult::Ended) return result;
    ++_activeIndex;
    _activeChild->Clear();
    if (_activeIndex < static_cast<int>(_children.size())) {
        _activeChild = _children[static_cast<size_t>(_activeIndex)];
        return BTResult::Running;
    }
    _activeChild.reset();
    _activeIndex = -1;
    return BTResult::Ended;
}

void BTSequence::Clear() {
    // The active child is cleared once, with the others, not twice.
    _activeChild.reset();
    _activeIndex = -1;
    for (auto& child : _children) child->Clear();
}

}  // namespace tolvane::BT
