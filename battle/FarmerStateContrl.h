// A farmer of the town's gold mine: runs to a production point, digs for a second inside the mine,
// carries the gold bag to the warehouse, and strolls about while the warehouse is full.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <functional>
#include <string>
#include <vector>

class GoldProduceContrl;

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine

class FarmerStateContrl final : public engine::Behaviour {
    ENGINE_COMPONENT(FarmerStateContrl)
public:
    enum class WorkState { None = 0, Produce = 1, Store = 2, Stroll = 3 };

    engine::Ref<engine::GameObject> body, goldBag;
    float runSpeed = 3.5f, walkSpeed = 2.5f, delayTime = 1.0f;
    GoldProduceContrl* goldProduceContrl = nullptr;
    /// The owner's stroll points, taken on the first frame.
    std::vector<engine::Transform*> strollPoints;

    static void Fields(engine::FieldList<FarmerStateContrl>& f) {
        f.Add("body", &FarmerStateContrl::body, "the farmer's figure, hidden while he digs in the mine")
            .Add("goldBag", &FarmerStateContrl::goldBag, "the bag carried to the warehouse")
            .Add("runSpeed", &FarmerStateContrl::runSpeed, "speed at work")
            .Add("walkSpeed", &FarmerStateContrl::walkSpeed, "speed of a stroll")
            .Add("delayTime", &FarmerStateContrl::delayTime, "seconds dug at a production point");
    }

    WorkState workState() const { return mState; }
    /// Where the farmer is heading.
    engine::Vector3 destination() const { return nextPoint; }
    /// Collected gold frees the warehouse: a strolling farmer goes back to work.
    void OnGatherGolds();
    /// Puts the farmer at `position`, on the paths when the town has them (at `onPath` when
    /// `position` is too far from every path).
    void PlaceAt(const engine::Vector3& position, const engine::Vector3& onPath);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Go(WorkState state, engine::Vector3 to, float speed, const char* anim);
    void Follow(engine::Vector3 to);
    bool Arrived() const;
    void OnArrive();
    void PlayAnim(const char* trigger);
    engine::Vector3 NextStrollPoint() const;

    WorkState mState = WorkState::None;
    engine::Animator* mAnimator = nullptr;
    engine::NavMeshAgent* mAgent = nullptr;
    engine::Vector3 nextPoint{0, 0, 0};
    float mSpeed = 0;
    bool isPathfingding = false;
    // One-shot timer: after delayTime seconds the stored call runs once.
    float curTime = 0;
    bool delayComplete = true;
    std::function<void()> OnDelayCall;
};
