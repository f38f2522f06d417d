// The crowd agent component: requests, path state and settings handed to the crowd.
#include "platform/nav/NavMeshAgent.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/nav/NavCrowdAccess.h"
#include "platform/nav/NavMesh.h"

#include <DetourCrowd.h>

#include <limits>

namespace engine {

// The service is handed plain pointers, so a dying agent has to take itself out of it. This can
// follow the call in OnDisable, which makes Unregister run twice for one agent.
NavMeshAgent::~NavMeshAgent() { NavMesh::Unregister(this); }

void NavMeshAgent::OnEnable() { NavMesh::Register(this); }
void NavMeshAgent::OnDisable() { NavMesh::Unregister(this); }

// Only records the request: the mesh point goes into mDestination and mRequest marks it for the
// next crowd step. A failed lookup returns before any of that, so an earlier destination stays in
// force and the failure is not remembered.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (mCrowdIndex < 0) {
        Log::Error("SetDestination can only be called on an active agent that has been placed on a NavMesh. ({})",
                   gameObject() ? gameObject()->name() : std::string());
        return false;
    }
    uint64_t ref;
    Vector3 p;
    // A unit chasing one that stands still asks for the same point again and again: the mesh point
    // found for it last time holds while the mesh is the same.
    const uint64_t version = NavCrowdAccess::MeshVersion();
    if (mNearestKnown && version == mNearestVersion && target == mNearestAsked) {
        ref = mNearestRef;
        p = mNearestFound;
    } else {
        if (!NavCrowdAccess::Nearest(target, NavCrowdAccess::PlacementExtents() * 2.0f, ref, p)) return false;
        mNearestKnown = true;
        mNearestVersion = version;
        mNearestAsked = target;
        mNearestRef = ref;
        mNearestFound = p;
    }
    mDestination = p;
    mDestinationRef = ref;
    mRequest = true;
    mArrived = false;
    return true;
}

// A valid slot index implies that a crowd exists; without the test detourCrowd() could be null
// here.
void NavMeshAgent::ResetPath() {
    NavCrowdAccess::Forget(*this);
    if (mCrowdIndex >= 0) NavMesh::detourCrowd()->resetMoveTarget(mCrowdIndex);
}

// The old slot and path go before the new place is looked for, so when Place fails the path is
// already lost.
bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isActiveAndEnabled()) return false;
    NavCrowdAccess::Remove(*this);
    NavCrowdAccess::Forget(*this);
    return NavCrowdAccess::Place(*this, position);
}

Vector3 NavMeshAgent::destination() const { return mHasPath || mRequest ? mDestination : transform().position(); }

float NavMeshAgent::remainingDistance() const {
    // mDestination lies on the mesh while the object floats baseOffset above it, so the offset
    // comes off first. With baseOffset 1 and a target 3 m away on flat ground this gives 3, not
    // 3.16.
    if (mRequest || pathPending()) return glm::distance(transform().position() - Vector3(0, baseOffset, 0), mDestination);
    return mHasPath ? mRemaining : std::numeric_limits<float>::infinity();
}

// Pending covers two stages: the request still waiting in this component, then Detour's own states
// before it has a path.
bool NavMeshAgent::pathPending() const {
    if (mRequest) return true;
    if (mCrowdIndex < 0 || !mHasPath) return false;
    const unsigned char st = NavMesh::detourCrowd()->getAgent(mCrowdIndex)->targetState;
    return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE || st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::isPathPartial() const { return mCrowdIndex >= 0 && mHasPath && NavMesh::detourCrowd()->getAgent(mCrowdIndex)->partial; }

Vector3 NavMeshAgent::velocity() const {
    if (mCrowdIndex < 0) return Vec3::zero;
    const float* v = NavMesh::detourCrowd()->getAgent(mCrowdIndex)->vel;
    return {v[0], v[1], v[2]};
}

Vector3 NavMeshAgent::desiredVelocity() const {
    if (mCrowdIndex < 0) return Vec3::zero;
    const float* v = NavMesh::detourCrowd()->getAgent(mCrowdIndex)->dvel;
    return {v[0], v[1], v[2]};
}

}  // namespace engine
