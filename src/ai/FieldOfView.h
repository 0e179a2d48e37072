#pragma once
// An enemy's vision cone. After every frame's updates it rebuilds a flat fan mesh
// of radius `viewRadius` and opening `viewAngle`, cut short where rays strike
// obstacles (the corners of obstacles found by bisection), and then scans the
// volumes on `targetMask` inside the sphere of the radius: one that lies strictly
// within half the opening, with no obstacle on the straight line to it, is seen,
// and registered by its entity name unless the player crouches. A target stays
// registered until it is forgotten 5 s after it was scanned beyond the radius (the
// very object that left, taken when the forgetting was scheduled), or until the
// enemy drops it.
//
// Angles are in degrees; global 0 looks along world +z and 90 along +x. The mesh is
// in the entity's local space, so its drawing entity sits at the entity's origin
// without a turn or scale of its own (a small lift above the ground is fine). Data
// that gives `viewAngle` × `meshResolution` under 1 (no usable step) is refused at
// load; a value set later by the driver is reported once and draws no cone.
//
//   - type: FieldOfView
//     viewRadius: 6
//     viewAngle: 90
//     meshResolution: 1         # rays per degree
//     edgeResolveIterations: 4  # bisection steps per edge
//     edgeDstThreshold: 0.5
//     targetMask: [Characters]
//     obstacleMask: [Wall]
//     viewMeshFilter: ViewVisual
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/EdgeInfo.h"
#include "ai/ViewCastInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Mesh;
class MeshRenderer;
class PhysicsSystem;
}  // namespace engine

class EnemyAI;

class FieldOfView : public engine::Behaviour {
  public:
    static constexpr float kForgetSeconds = 5;
    static constexpr float kSoundGap = 6.6f;  // seconds between two "findPlayer" sounds
    static constexpr float kDefaultViewAngle = 90;
    static constexpr float kDefaultMeshResolution = 1;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The registered target nearest to the entity; ties go to the earlier one.
    engine::Entity* FindNearTarget() const;
    // Unit direction of an angle; a local angle is turned by the entity's heading first.
    engine::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
    // Forgets the object that was scanned beyond the radius when this call was
    // scheduled (the oldest such scheduling); a delayed-call target.
    void reMove();

    void DrawFieldOfView();
    void FindVisibleTargets();
    ViewCastInfo ViewCast(float globalAngle);
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast);

    // Registered under `name`; an entry whose entity has gone from the scene counts
    // as free, so a newcomer of that name is registered in its place.
    bool isRegistered(const std::string& name) const;
    // Removes one name from both registers (missing names are ignored).
    void forget(const std::string& name);
    void forgetAll();
    // viewAngle × meshResolution rounded to the nearest whole number, halves to even.
    int stepCount() const;

    float viewRadius = 5;
    float viewAngle = kDefaultViewAngle;
    engine::LayerMask targetMask;
    engine::LayerMask obstacleMask;
    std::vector<engine::Ref<engine::Entity>> visibleTargets;
    float meshResolution = kDefaultMeshResolution;
    int edgeResolveIterations = 4;
    float edgeDstThreshold = 0.5f;
    float maskCutawayDst = 0.1f;
    engine::Ref<engine::MeshRenderer> viewMeshFilter;
    std::shared_ptr<engine::Mesh> viewMesh;
    std::map<std::string, engine::Ref<engine::Entity>> targets;
    std::vector<std::string> targetName;
    engine::Ref<engine::Entity> target;
    engine::Ref<EnemyAI> enemyAI;
    double gap = -6;

    // Read access for data and the driver.
    float gapSeconds() const { return static_cast<float>(gap); }
    void setGapSeconds(float seconds) { gap = seconds; }
    std::vector<std::string> leavingNames() const { return {leaving_.begin(), leaving_.end()}; }
    std::vector<std::string> registeredNames() const { return targetName; }
    // The world points of the last drawn outline, left to right.
    std::vector<engine::Vec3> outline() const { return viewPoints_; }
    std::vector<engine::Ref<engine::Entity>> seenNow() const { return visibleTargets; }

  private:
    // Takes the entity's pose and the physics service for the rays that follow.
    void refreshPose();
    ViewCastInfo cast(float globalAngle) const;
    EdgeInfo edge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast) const;
    void registerTarget(engine::Entity& seen);
    engine::Vec3 toLocal(engine::Vec3 world) const;

    // Per frame: the pose and the query service, taken once for all rays.
    engine::PhysicsSystem* physics_ = nullptr;
    engine::Vec3 origin_{};
    engine::Quat inverseRotation_{};
    engine::Vec3 inverseScale_{1, 1, 1};
    float heading_ = 0;

    std::vector<engine::Vec3> viewPoints_;
    // Names scanned beyond the radius, one per scheduled reMove, oldest first.
    std::deque<std::string> leaving_;
    bool reportedNoSteps_ = false;
};
