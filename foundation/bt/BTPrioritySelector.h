// Runs the first child, in order, whose evaluation passes; a better child that becomes possible
// takes over from the running one (which is cleared).
#pragma once

#include "foundation/bt/BTNode.h"

namespace tolvane::BT {

class BTPrioritySelector : public BTNode {
public:
    using BTNode::BTNode;
    bool DoEvaluate() override;
    BTResult Tick() override;
    void Clear() override;

    const BTNode* activeChild() const { return _activeChild.get(); }

private:
    std::shared_ptr<BTNode> _activeChild;
};

}  // namespace tolvane::BT
