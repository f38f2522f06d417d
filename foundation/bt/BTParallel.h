// Ticks all its children every tick. And: ends when every child has ended. Or: ends as soon as one has.
#pragma once

#include "foundation/bt/BTNode.h"

namespace tolvane::BT {

class BTParallel : public BTNode {
public:
    enum class ParallelFunction { And = 1, Or = 2 };

    explicit BTParallel(ParallelFunction func, std::shared_ptr<BTPrecondition> precondition = nullptr)
        : BTNode(std::move(precondition)), _func(func) {}
    bool DoEvaluate() override;
    BTResult Tick() override;
    void Clear() override;
    void AddChild(std::shared_ptr<BTNode> node) override;
    void RemoveChild(const std::shared_ptr<BTNode>& node) override;

    const std::vector<BTResult>& results() const { return _results; }

private:
    void ResetResults();

    ParallelFunction _func;
    std::vector<BTResult> _results;
};

}  // namespace tolvane::BT
