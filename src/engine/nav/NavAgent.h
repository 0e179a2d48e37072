#pragma once
// An agent on the navigation mesh (steered by DetourCrowd, avoiding other agents).
// While enabled on an active entity it owns the entity's position: in the agent
// step of each frame it moves the entity along its path and turns it towards its
// velocity at `angularSpeed`. A direct move of the entity by anyone else (a
// behaviour steering by hand, a Routine) is kept on the mesh surface in that
// step: it slides along walls and obstacles instead of leaving walkable ground.
// A disabled agent neither moves nor constrains its entity and has no path.
//
// Setting a destination finds the path at once. `destination()` then reads the
// path's end on the mesh (the nearest reachable point), or the agent's own
// position without a path. The path ends (hasPath false) when the agent comes
// within `stoppingDistance` of its end, on ResetPath and on disabling.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/nav/NavArea.h"
#include "engine/services/Log.h"

namespace engine {

class NavSystem;

class NavAgent : public Component {
  public:
    float speed = 3.5f;           // metres per second
    float acceleration = 8.0f;    // metres per second squared
    float angularSpeed = 360.0f;  // degrees per second
    float stoppingDistance = 0;
    float radius = 0.3f;  // for avoiding other agents; the mesh keeps its own clearance
    float height = 1.6f;
    float baseOffset = 0;              // the entity's height above the mesh surface
    int areaMask = NavArea::AllAreas;  // bit k allows area k
    bool isStopped = false;            // keeps the path but does not move along it
    bool updateRotation = true;
    // Off: walks straight for its goal, neither steering round other agents nor
    // pushed aside by them (they still never overlap), so an attacker can close in
    // on an agent it chases.
    bool obstacleAvoidance = true;

    // Finds a path from here to the mesh point nearest `target`. False (with a
    // log line) when the agent is not on a mesh or `target` is far from it.
    bool setDestination(Vec3 target);
    Vec3 destination() const;
    bool hasPath() const;
    // Length of the rest of the path; 0 without a path.
    float remainingDistance() const;
    Vec3 velocity() const;
    bool isOnOffMeshLink() const;
    // True while the agent is placed on a navigation mesh.
    bool isOnNavMesh() const { return slot_ >= 0; }
    // Moves the agent (and its entity) to the mesh point nearest `position`,
    // dropping its path. False when no mesh point is near.
    bool warp(Vec3 position);
    void resetPath();

    void OnEnable() override;
    void OnDisable() override;

    // Accessor pair for the data record.
    void setDestinationValue(Vec3 target) { setDestination(target); }

  private:
    friend class NavSystem;
    int slot_ = -1;       // index in the crowd, -1 when not placed
    Vec3 lastWritten_{};  // the entity position the agent last set or accepted
    Vec3 destination_{};  // the end of the current path
    LogOnce offMesh_;
};

}  // namespace engine
