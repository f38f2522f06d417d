// The flexible parallel node's per-child activity.
#include "foundation/bt/BTParallelFlexible.h"

namespace tolvane::BT {

// DoEvaluate records which children passed and Tick runs just those, so the flags must stay index
// for index with _children. No results are kept: an ended child is ticked again while its flag is
// set.
bool BTParallelFlexible::DoEvaluate() {
    if (_children.empty()) return true;
    bool any = false;
    for (size_t i = 0; i < _children.size(); ++i) {
        // No early exit here, since a skipped child would keep a stale flag from the previous
        // evaluation.
        _activeList[i] = _children[i]->Evaluate();
        any = any || _activeList[i];
    }
    return any;
}

BTResult BTParallelFlexible::Tick() {
    bool running = false;
    for (size_t i = 0; i < _children.size(); ++i)
        if (_activeList[i] && _children[i]->Tick() == BTResult::Running) running = true;
    return running ? BTResult::Running : BTResult::Ended;
}

void BTParallelFlexible::Clear() {
    for (auto& child : _children) child->Clear();
}

void BTParallelFlexible::AddChild(std::shared_ptr<BTNode> node) {
    if (!node) return;
    BTNode::AddChild(std::move(node));
    // Starts false, so Tick ignores the child until an evaluation passes it.
    _activeList.push_back(false);
}

void BTParallelFlexible::RemoveChild(const std::shared_ptr<BTNode>& node) {
    const int i = IndexOfChild(node.get());
    if (i < 0) return;
    _activeList.erase(_activeList.begin() + i);
    _children.erase(_children.begin() + i);
}

}  // namespace tolvane::BT
