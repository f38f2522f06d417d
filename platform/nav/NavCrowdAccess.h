// The crowd bookkeeping of agents and obstacles, shared by the navigation service and its components.
#pragma once

#include "platform/Math.h"

#include <cstdint>

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

/// Agents and obstacles keep their crowd state private; the navigation service and the components
/// reach it through these calls only.
struct NavCrowdAccess {
    /// Nearest mesh point within `ext` of `p` (false without a mesh or a point).
    static bool Nearest(const Vector3& p, const Vector3& ext, uint64_t& ref, Vector3& out);
    /// Changes with every change of the mesh's polygons (a bake, a tile rebaked, the mesh dropped):
    /// an answer of Nearest holds while it stays the same.
    static uint64_t MeshVersion();
    /// Extents of the box searched for the mesh point nearest a position.
    static Vector3 PlacementExtents();

    static void Halt(NavMeshAgent& a);
    static void SendTarget(NavMeshAgent& a);
    /// Puts the agent into the crowd at the mesh point nearest `at`.
    static bool Place(NavMeshAgent& a, const Vector3& at);
    /// Puts the agent into a new crowd where it stands; a path it had is planned again.
    static void Rejoin(NavMeshAgent& a);
    static void Remove(NavMeshAgent& a);
    /// After the polygons changed: finds the destination on the mesh again and plans anew.
    static void Replan(NavMeshAgent& a);
    /// Forgets the path and arrival state.
    static void Forget(NavMeshAgent& a);
    static bool PlaceObstacle(NavMeshObstacle& o);
    static void RemoveObstacle(NavMeshObstacle& o);
    /// Notes where the obstacle stood when the mesh was baked.
    static void MarkBaked(NavMeshObstacle& o);
    /// Before the crowd step: teleports, setting changes, stop flags and new destinations.
    static void Prepare(NavMeshAgent& a);
    /// Before the crowd step, after Prepare: whether the agent samples its avoidance this step
    /// (only when moving with a neighbour in reach, and every few steps), or keeps its velocity;
    /// and how far it looks for neighbours (a halted one only as far as one of `largestRadius`
    /// could touch it).
    static void ChooseAvoidance(NavMeshAgent& a, float largestRadius);
    /// After the crowd step: write the transform, measure the path left, stop at the stopping distance.
    static void Finish(NavMeshAgent& a, float dt);
};

}  // namespace engine
