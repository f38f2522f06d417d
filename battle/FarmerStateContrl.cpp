/*
 * Runs one farmer as a small state machine. Start picks the first trip, Update moves him and
 * notices the arrival, and OnArrive chooses what follows: Produce hides him and starts the timer,
 * whose call sends him on to Store, and Store leads back to Produce or to Stroll when the
 * warehouse is full. Every trip goes through Go, which sets state, speed and animation before
 * Follow sets the target. Without goldProduceContrl no new trip begins.
 */
#include "battle/FarmerStateContrl.h"

#include "battle/GoldProduceContrl.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

using PT = GoldProduceContrl::PointType;

namespace {
// PlayAnim tells these triggers apart by pointer, so pass it these constants and not equal text
// from elsewhere.
constexpr const char* kRun = "run";
constexpr const char* kWalk = "walk";
constexpr const char* kIdle = "idle";
// Arrival without a navigation mesh (the farmer walks straight).
constexpr float kStraightStop = 0.2f;
// How far from a spot a farmer looks for a path to stand on, metres.
constexpr float kPathSearch = 12.0f;
}  // namespace

void FarmerStateContrl::Awake() {
    mAnimator = GetComponent<engine::Animator>();
    mAgent = GetComponent<engine::NavMeshAgent>();
}

void FarmerStateContrl::Start() {
    if (!goldProduceContrl) return;
    strollPoints = goldProduceContrl->strollPoints;
    if (goldProduceContrl->FullOfWarehouse())
        Go(WorkState::Stroll, NextStrollPoint(), walkSpeed, kWalk);
    else
        Go(WorkState::Produce, goldProduceContrl->RandomPoint(PT::producePoint), runSpeed, kRun);
}

void FarmerStateContrl::OnDestroy() {
    strollPoints.clear();
    OnDelayCall = nullptr;
}

// Tries the path point nearest to position, then onPath. The plain setPosition serves a farmer
// without an agent on the mesh, or one for whom both warps failed.
void FarmerStateContrl::PlaceAt(const engine::Vector3& position, const engine::Vector3& onPath) {
    if (mAgent && mAgent->isOnNavMesh()) {
        // On the path nearest the spot; a spot far from every path gives way to one that is on one.
        engine::NavMeshHit near;
        if (engine::NavMesh::SamplePosition(position, near, kPathSearch) && mAgent->Warp(near.position)) return;
        if (mAgent->Warp(onPath)) return;
    }
    transform().setPosition(position);
}

engine::Vector3 FarmerStateContrl::NextStrollPoint() const {
    if (strollPoints.empty()) return transform().position();  // nowhere to stroll: stay
    return strollPoints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(strollPoints.size())))]->position();
}

void FarmerStateContrl::PlayAnim(const char* trigger) {
    if (!mAnimator) return;
    // A trigger stays set until a transition uses it, so a leftover one could start the wrong
    // animation later.
    for (const char* t : {kRun, kWalk, kIdle})
        if (t != trigger) mAnimator->ResetTrigger(t);
    mAnimator->SetTrigger(trigger);
}

void FarmerStateContrl::Go(WorkState state, engine::Vector3 to, float speed, const char* anim) {
    mState = state;
    mSpeed = speed;
    PlayAnim(anim);
    Follow(to);
}

void FarmerStateContrl::Follow(engine::Vector3 to) {
    nextPoint = to;
    isPathfingding = true;
    if (mAgent && mAgent->isOnNavMesh()) {
        mAgent->speed = mSpeed;
        mAgent->isStopped = false;
        if (mAgent->SetDestination(to)) return;
    }
    nextPoint.y = transform().position().y;  // no mesh under him: straight over the ground
}

// With a path, the agent's remaining distance decides, but not while a new path is still being
// worked out. Otherwise the distance over the ground counts and height is ignored.
bool FarmerStateContrl::Arrived() const {
    if (mAgent && mAgent->isOnNavMesh() && mAgent->hasPath())
        return !mAgent->pathPending() && mAgent->remainingDistance() <= mAgent->stoppingDistance + 0.05f;
    const engine::Vector3 d = nextPoint - transform().position();
    return std::sqrt(d.x * d.x + d.z * d.z) <= kStraightStop;
}

void FarmerStateContrl::Update() {
    const float dt = engine::Time::deltaTime();
    if (isPathfingding) {
        if (Arrived()) {
            // Cleared before OnArrive, because the next trip started there sets it again through
            // Follow.
            isPathfingding = false;
            if (mAgent && mAgent->isOnNavMesh()) mAgent->isStopped = true;
            OnArrive();
        } else if (!(mAgent && mAgent->isOnNavMesh() && mAgent->hasPath())) {
            const engine::Vector3 at = transform().position();
            const engine::Vector3 d = nextPoint - at;
            const float dist = std::sqrt(d.x * d.x + d.z * d.z);
            // The division is sound because Arrived has just found dist above kStraightStop. The
            // step below is capped at dist: at speed 3.5 a 0.02 s frame moves him 0.07, and a very
            // long frame cannot carry him past the point.
            const engine::Vector3 dir(d.x / dist, 0, d.z / dist);
            transform().setPosition(at + dir * std::fmin(mSpeed * dt, dist));
            transform().setRotation(engine::Quat::LookRotation(dir));
        }
    }
    if (!delayComplete) {
        curTime += dt;
        if (curTime > delayTime) {
            curTime = 0;
            delayComplete = true;
            // The timer is reset and the call moved to a local first, so the call itself may set
            // up another wait.
            if (auto call = std::move(OnDelayCall)) call();
        }
    }
}

void FarmerStateContrl::OnArrive() {
    if (!goldProduceContrl) return;
    switch (mState) {
        case WorkState::Stroll:
            Go(WorkState::Stroll, NextStrollPoint(), walkSpeed, kWalk);
            break;
        case WorkState::Store:
            if (auto* bag = goldBag.Get()) bag->SetActive(false);
            if (goldProduceContrl->FullOfWarehouse())
                Go(WorkState::Stroll, NextStrollPoint(), walkSpeed, kWalk);
            else
                Go(WorkState::Produce, goldProduceContrl->RandomPoint(PT::producePoint), mSpeed, kRun);
            break;
        case WorkState::Produce:
            // Into the mine for a moment; out with a full bag.
            if (auto* b = body.Get()) b->SetActive(false);
            if (auto* bag = goldBag.Get()) bag->SetActive(true);
            PlayAnim(kIdle);
            // Restarts the one-shot timer; Update runs the call below once more than delayTime
            // seconds have passed.
            curTime = 0;
            delayComplete = false;
            OnDelayCall = [this] {
                // The mine may have gone during the wait; its OnDestroy clears this pointer.
                if (!goldProduceContrl) return;
                const engine::Vector3 to = goldProduceContrl->RandomPoint(PT::wareHouse);
                const engine::Vector3 d = to - transform().position();
                // A target straight above or below gives no direction to face, so he then keeps
                // his rotation.
                if (d.x * d.x + d.z * d.z > 1e-6f) transform().setRotation(engine::Quat::LookRotation(engine::Vector3(d.x, 0, d.z)));
                if (auto* b = body.Get()) b->SetActive(true);
                Go(WorkState::Store, to, runSpeed, kRun);
            };
            break;
        case WorkState::None:
            break;
    }
}

void FarmerStateContrl::OnGatherGolds() {
    // Farmers in Produce or Store need no call: they check the warehouse themselves when they
    // deliver.
    if (mState != WorkState::Stroll || !goldProduceContrl) return;
    Go(WorkState::Produce, goldProduceContrl->RandomPoint(PT::producePoint), runSpeed, kRun);
}
