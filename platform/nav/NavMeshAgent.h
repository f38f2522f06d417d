// A path-following mover backed by a DetourCrowd agent; the crowd step writes its transform.
#pragma once

#include "platform/ComponentRegistry.h"

#include <limits>

namespace engine {

/// Steering against the other agents; the qualities map onto the crowd's avoidance presets.
enum class ObstacleAvoidanceType {
    NoObstacleAvoidance = 0,  ///< goes straight through others; they still make way for it
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};

/// While enabled on an active object the agent stands in the crowd at its object's position
/// (snapped to the mesh). Switching it off takes it out of the crowd and forgets its path;
/// switching it on puts it back where the object is now. Moving the object from code while the
/// agent is on teleports the agent there. The settings below may be changed at any time; the
/// next crowd step picks them up.
class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent)
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    float speed = 3.5f;             ///< top speed, m/s
    float angularSpeed = 120.0f;    ///< turn rate with updateRotation, degrees/s
    float acceleration = 8.0f;      ///< m/s²
    float stoppingDistance = 0.0f;  ///< the agent halts once this close to its destination (path length)
    float radius = 0.5f;            ///< m
    float height = 2.0f;            ///< m
    float baseOffset = 0.0f;        ///< the object's height above the mesh, m
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    bool updateRotation = true;  ///< turn the object to face where it moves
    bool isStopped = false;      ///< halts at once and keeps the path; clearing it resumes the path

    static void Fields(FieldList<NavMeshAgent>& f) {
        f.Add("speed", &NavMeshAgent::speed, "top speed, m/s");
        f.Add("angularSpeed", &NavMeshAgent::angularSpeed, "turn rate, degrees per second");
        f.Add("acceleration", &NavMeshAgent::acceleration, "m/s squared");
        f.Add("stoppingDistance", &NavMeshAgent::stoppingDistance, "halt this far from the destination, m");
        f.Add("radius", &NavMeshAgent::radius, "m");
        f.Add("height", &NavMeshAgent::height, "m");
        f.Add("baseOffset", &NavMeshAgent::baseOffset, "object height above the mesh, m");
        f.Add("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType, "0 none, 1 low, 2 medium, 3 good, 4 high");
        f.Add("updateRotation", &NavMeshAgent::updateRotation, "turn to face the movement");
        f.Add("isStopped", &NavMeshAgent::isStopped, "start halted");
    }

    /// Asks for a path to the point on the mesh nearest `target`; the next crowd step plans it.
    /// False (logged) when the agent is not on a mesh or nothing walkable is near the target.
    bool SetDestination(const Vector3& target);
    /// Forgets the path; the agent slows to a halt.
    void ResetPath();
    /// Puts the agent (and its object) on the mesh point nearest `position` at once, forgetting
    /// the path. False when no mesh is near.
    bool Warp(const Vector3& position);

    /// The point being walked to (on the mesh), or the object's position without a path.
    Vector3 destination() const;
    /// Length of the path still to walk. While the path is pending: the straight distance to
    /// the destination. Infinity without a path.
    float remainingDistance() const;
    /// A destination was asked for and the crowd has not planned it yet.
    bool pathPending() const;
    bool hasPath() const { return mHasPath; }
    /// The planned path ends short of the destination (it is not reachable).
    bool isPathPartial() const;
    /// Current velocity, m/s.
    Vector3 velocity() const;
    /// Velocity the agent would like before avoidance and acceleration limits.
    Vector3 desiredVelocity() const;
    /// In the crowd, on a mesh.
    bool isOnNavMesh() const { return mCrowdIndex >= 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;
    friend struct NavCrowdAccess;
    int mCrowdIndex = -1;
    bool mHasPath = false;
    bool mRequest = false;     // destination asked for, not yet handed to the crowd
    bool mArrived = false;     // halted within the stopping distance
    bool mStoppedSent = false; // the crowd was told to halt for isStopped
    uint32_t mWalkingSteps = 0; // crowd steps since it last stood still; paces its avoidance samples
    Vector3 mDestination{0, 0, 0};
    uint64_t mDestinationRef = 0;
    Vector3 mLastWritten{0, 0, 0};
    float mRemaining = std::numeric_limits<float>::infinity();
    // The heading (degrees about up) the crowd step last turned the object to, and the rotation that
    // gave it: while the object still has that rotation the heading is known without measuring it.
    // The last destination asked for and the mesh point found for it, on the mesh of that version.
    bool mNearestKnown = false;
    uint64_t mNearestVersion = 0, mNearestRef = 0;
    Vector3 mNearestAsked{0, 0, 0}, mNearestFound{0, 0, 0};
    bool mTurned = false;
    float mHeading = 0;
    Quaternion mTurnedTo{1, 0, 0, 0};
    // Settings as last handed to the crowd (speed, acceleration, radius, height, avoidance).
    float mPushed[5] = {-1, -1, -1, -1, -1};
};

}  // namespace engine
