// The parallel node's per-child results.
#include "foundation/bt/BTParallel.h"

namespace tolvane::BT {

// _results runs index for index beside _children, so adding and removing must change both. Tick
// remembers which children have ended and skips them until the round finishes or Clear resets
// them.
bool BTParallel::DoEvaluate() {
    for (auto& child : _children)
        if (!child->Evaluate()) return false;
    return true;
}

BTResult BTParallel::Tick() {
    size_t ended = 0;
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_results[i] == BTResult::Running) _results[i] = _children[i]->Tick();
        if (_results[i] == BTResult::Running) continue;
        // Or returns at once, so children after the ended one are not ticked in this call.
        if (_func == ParallelFunction::Or) {
            ResetResults();
            return BTResult::Ended;
        }
        ++ended;
    }
    // The count includes children that ended on earlier ticks: two before and one now make 3 of 3.
    // Without children, And ends immediately while Or stays Running.
    if (_func == ParallelFunction::And && ended == _children.size()) {
        ResetResults();
        return BTResult::Ended;
    }
    return BTResult::Running;
}

void BTParallel::Clear() {
    ResetResults();
    for (auto& child : _children) child->Clear();
}

void BTParallel::AddChild(std::shared_ptr<BTNode> node) {
    if (!node) return;
    BTNode::AddChild(std::move(node));
    _results.push_back(BTResult::Running);
}

void BTParallel::RemoveChild(const std::shared_ptr<BTNode>& node) {
    const int i = IndexOfChild(node.get());
    if (i < 0) return;  // not ours: nothing to remove
    _results.erase(_results.begin() + i);
    _children.erase(_children.begin() + i);
}

void BTParallel::ResetResults() {
    for (auto& r : _results) r = BTResult::Running;
}

}  // namespace tolvane::BT
