// Runs its children one after the other, one per tick; ends when the last has ended.
#pragma once

#include "foundation/bt/BTNode.h"

namespace tolvane::BT {

class BTSequence : public BTNode {
public:
    using BTNode::BTNode;
    bool DoEvaluate() override;
    BTResult Tick() override;
    void Clear() override;

    const BTNode* activeChild() const { return _activeChild.get(); }
    int activeIndex() const { return _activeIndex; }

private:
    std::shared_ptr<BTNode> _activeChild;
    int _activeIndex = -1;
};

}  // namespace tolvane::BT
