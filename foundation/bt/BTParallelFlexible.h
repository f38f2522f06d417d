// Ticks every child whose evaluation passed this frame; runs while any of them runs.
#pragma once

#include "foundation/bt/BTNode.h"

namespace tolvane::BT {

class BTParallelFlexible : public BTNode {
public:
    using BTNode::BTNode;
    bool DoEvaluate() override;
    BTResult Tick() override;
    void Clear() override;
    void AddChild(std::shared_ptr<BTNode> node) override;
    void RemoveChild(const std::shared_ptr<BTNode>& node) override;


private:
    std::vector<bool> _activeList;
};

}  // namespace tolvane::BT
