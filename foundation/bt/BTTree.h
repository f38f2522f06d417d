// A behaviour tree: its root, its blackboard and the reset flag "Rest". The owner builds the root
// in Init (after calling the base), calls Start once, then Update once per frame.
//
//   class GuardTree : public BTTree {
//       void Init() override { BTTree::Init(); _root = BuildGuardRoot(); }
//   };
//   GuardTree tree(std::make_shared<Database>()); tree.Start(); ... tree.Update();  // every frame
#pragma once

#include "foundation/bt/BTNode.h"
#include "foundation/bt/Database.h"

#include <memory>

namespace tolvane::BT {

class BTTree {
public:
    /// Blackboard name of the reset flag: storing true there clears the whole tree on the next Update.
    static constexpr const char* RESET = "Rest";

    explicit BTTree(std::shared_ptr<Database> database);
    virtual ~BTTree();
    BTTree(const BTTree&) = delete;
    BTTree& operator=(const BTTree&) = delete;

    /// Init, then activates the root with the blackboard.
    void Start();
    /// One frame: honours the reset flag, then evaluates the root and ticks it when it passes.
    void Update();
    /// Clears the root.
    void Reset();
    /// Clears the root; call when the owner goes away.
    void OnDestroy();

    const std::shared_ptr<BTNode>& root() const { return _root; }
    const std::shared_ptr<Database>& database() const { return _database; }

    /// False stops Update from doing anything.
    bool isRunning = true;

protected:
    /// Registers the reset flag (false). Trees override it to build `_root`, calling the base first.
    virtual void Init();

    std::shared_ptr<BTNode> _root;
    std::shared_ptr<Database> _database;
    static inline int _resetId = -1;  // static by design: one for the whole program
};

}  // namespace tolvane::BT
