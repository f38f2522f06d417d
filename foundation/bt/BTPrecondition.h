// A test that gates a node. Used as a node of its own, it ticks Ended when its check passes.
#pragma once

#include "foundation/bt/BTNode.h"

namespace tolvane::BT {

class BTPrecondition : public BTNode {
public:
    BTPrecondition() : BTNode(nullptr) {}
    /// True when the gated node may run.
    virtual bool Check() = 0;
    BTResult Tick() override { return Check() ? BTResult::Ended : BTResult::Running; }
};

using BTPreconditionPtr = std::shared_ptr<BTPrecondition>;

}  // namespace tolvane::BT
