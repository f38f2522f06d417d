// Activation, evaluation and the child list shared by every node.
#include "foundation/bt/BTNode.h"

#include "foundation/bt/BTPrecondition.h"
#include "platform/Time.h"

#include <algorithm>

namespace tolvane::BT {

// Activate passes one unowned blackboard pointer down through preconditions and children, and
// Evaluate refuses until that has happened. Children belong in the list before activation, because
// a repeated Activate returns at once and would not reach later ones.
BTNode::BTNode(std::shared_ptr<BTPrecondition> precondition) : _precondition(std::move(precondition)) {}
BTNode::~BTNode() = default;

void BTNode::Activate(Database* database) {
    if (_activated) return;
    _database = database;
    if (_precondition) _precondition->Activate(database);
    for (auto& child : _children) child->Activate(database);
    _activated = true;
}

bool BTNode::CheckTimer() {
    const float now = engine::Time::time();
    // Strictly greater: with interval 0.5 and a last pass at 2.0, time 2.5 fails and 2.6 passes.
    // Even interval 0 allows one pass per game time value.
    if (interval < now - _lastTimeEvaluated) {
        _lastTimeEvaluated = now;
        return true;
    }
    return false;
}

bool BTNode::Evaluate() {
    // The timer goes first, so it restarts even when the checks below fail.
    if (!CheckTimer()) return false;
    if (!_activated) return false;
    if (_precondition && !_precondition->Check()) return false;
    return DoEvaluate();
}

void BTNode::AddChild(std::shared_ptr<BTNode> node) {
    if (node) _children.push_back(std::move(node));
}

void BTNode::RemoveChild(const std::shared_ptr<BTNode>& node) {
    // Matching is by pointer, so a node added twice loses just its first entry.
    const int i = IndexOfChild(node.get());
    if (i >= 0) _children.erase(_children.begin() + i);
}

int BTNode::IndexOfChild(const BTNode* node) const {
    const auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == node; });
    return it == _children.end() ? -1 : static_cast<int>(it - _children.begin());
}

}  // namespace tolvane::BT
