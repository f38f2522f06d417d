// The base of every behaviour-tree node: children, an optional precondition, the evaluation timer.
//
// A tree is built by its owner with AddChild, activated once from the root down (Activate hands
// every node the blackboard), then each frame evaluated (may this branch run now?) and ticked.
// Nodes are shared: a parent holds its children, a node holds its precondition.
#pragma once

#include "foundation/bt/BTResult.h"

#include <memory>
#include <string>
#include <vector>

namespace tolvane::BT {

class BTPrecondition;
class Database;

class BTNode {
public:
    explicit BTNode(std::shared_ptr<BTPrecondition> precondition = nullptr);
    virtual ~BTNode();
    BTNode(const BTNode&) = delete;
    BTNode& operator=(const BTNode&) = delete;

    /// A label for debug displays; the toolkit never reads it.
    std::string name;
    /// Minimum game time in seconds between two successful evaluations.
    float interval = 0;

    /// Hands the node, its precondition and its children the blackboard; only the first call counts.
    virtual void Activate(Database* database);
    /// The node's own test, after the timer and the precondition passed. Default: true.
    virtual bool DoEvaluate() { return true; }
    /// One step of work. Default: Ended.
    virtual BTResult Tick() { return BTResult::Ended; }
    /// Returns the node (and what it runs) to its starting state. Default: nothing.
    virtual void Clear() {}
    virtual void AddChild(std::shared_ptr<BTNode> node);
    virtual void RemoveChild(const std::shared_ptr<BTNode>& node);

    /// Timer, activation, precondition, then DoEvaluate.
    bool Evaluate();
    /// Passes (and restarts) when more than `interval` seconds of game time went by since it last passed.
    bool CheckTimer();

    const std::vector<std::shared_ptr<BTNode>>& children() const { return _children; }
    const std::shared_ptr<BTPrecondition>& precondition() const { return _precondition; }
    Database* database() const { return _database; }
    bool activated() const { return _activated; }

protected:
    int IndexOfChild(const BTNode* node) const;

    std::vector<std::shared_ptr<BTNode>> _children;
    std::shared_ptr<BTPrecondition> _precondition;
    Database* _database = nullptr;
    float _lastTimeEvaluated = 0;
    bool _activated = false;
};

using BTNodePtr = std::shared_ptr<BTNode>;

}  // namespace tolvane::BT
