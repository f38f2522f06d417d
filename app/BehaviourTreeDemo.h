// The behaviour-tree test scene ("BehaviourTreeDemo"): a guard driven by one tree patrols, rests
// when tired and chases intruders; the tree's active branch and its blackboard are shown on screen.
#pragma once

#include "foundation/bt/BTTree.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Text.h"

#include <memory>

class BehaviourTreeDemo final : public engine::Behaviour {
    ENGINE_COMPONENT(BehaviourTreeDemo)
public:
    engine::Ref<engine::GameObject> guard;
    engine::Ref<engine::GameObject> intruder;
    engine::Ref<engine::Text> label;
    /// Seconds of game time between two intruders.
    float intruderInterval = 5.0f;

    static void Fields(engine::FieldList<BehaviourTreeDemo>& f) {
        f.Add("guard", &BehaviourTreeDemo::guard, "the figure the tree moves")
            .Add("intruder", &BehaviourTreeDemo::intruder, "the figure that shows up now and then to be chased")
            .Add("label", &BehaviourTreeDemo::label, "text showing the tree's state and blackboard")
            .Add("intruderInterval", &BehaviourTreeDemo::intruderInterval, "seconds of game time between two intruders");
    }

    /// The tree's state as text: one line per node (active ones marked), then the blackboard.
    std::string DescribeTree() const;
    const tolvane::BT::BTTree* tree() const { return mTree.get(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<tolvane::BT::BTTree> mTree;
    float mNextIntruder = 0;
};
