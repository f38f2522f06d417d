// A leaf of the tree: enters on its first tick, executes every tick, exits when it ends or is cleared.
#pragma once

#include "foundation/bt/BTNode.h"

namespace tolvane::BT {

class BTAction : public BTNode {
public:
    enum class BTActionStatus { Ready = 1, Running = 2 };

    using BTNode::BTNode;

    BTResult Tick() override;
    void Clear() override;
    /// Leaves have no children.
    void AddChild(std::shared_ptr<BTNode>) override {}
    void RemoveChild(const std::shared_ptr<BTNode>&) override {}

    BTActionStatus status() const { return _status; }

protected:
    /// Called on the first tick after the action was ready.
    virtual void Enter();
    /// Called when the action ends or is cleared while running.
    virtual void Exit();
    /// The action's work for one tick. Default: Running.
    virtual BTResult Execute() { return BTResult::Running; }

    BTActionStatus _status = BTActionStatus::Ready;
};

}  // namespace tolvane::BT
