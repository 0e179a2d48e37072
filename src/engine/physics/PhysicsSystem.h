#pragma once
// The world's physics: every live volume (Collider) and body (Rigidbody), Bullet's
// collision world for trigger overlaps, and the query grid for rays and sphere overlaps.
// Added on first use: world.systemOrAdd<PhysicsSystem>() (colliders and bodies do it).
//
// Each physics step (after the fixed updates of that step):
//  1. bodies that are not kinematic move (see Rigidbody.h);
//  2. every volume's world pose (position, rotation, lossy scale), shape, layer, trigger
//     flag and body are brought into Bullet and the query grid (only what changed: the
//     pose of a transform whose pose stamp is unchanged is not even read);
//  3. Bullet's broadphase finds the candidate pairs among those that can report: at
//     least one trigger, at least one volume belonging to a body, and not two volumes of
//     the same body. Pairs with a sphere, or of two capsules, are decided by our exact
//     tests (VolumeGeometry); box with box or capsule by Bullet's narrow phase. Touching
//     (surfaces within Physics::OverlapTolerance) counts as overlapping;
//  4. reports: "enter" in the step an overlap begins, then "stay" in every step it lasts
//     (the first one too, right after the enter), "exit" in the step it ends. A pair that
//     stops qualifying (a trigger flag cleared, a body removed) also exits. A volume that
//     stops being live (disabled, deactivated, destroyed) drops its pairs with no exit;
//     when it is live again its overlaps enter afresh.
//
// A report goes to every live Behaviour on the volume's own entity and, when different,
// on the entity of the body it belongs to; the argument is the other volume. Reports
// come in pair creation order (pairs beginning in one step in the order the volumes
// became live), and within a pair first to the earlier volume's side, then the later's.
// Handlers may disable, deactivate or destroy anything: reports to or about volumes that
// stopped being live in the meantime are skipped, and so are behaviours no longer live.
// While a handler runs, reportingVolume() names the volume of its own side (one of its
// entity's or body's volumes), so a body with several volumes can tell which one touched.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/core/WorldSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayGrid.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriggerPairTable.h"
#include "engine/physics/VolumeGeometry.h"
#include "engine/services/Log.h"

namespace engine {

class BulletScene;
class Rigidbody;

class PhysicsSystem : public WorldSystem {
  public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void onPhysicsStep(float fixedDt) override;

    // ---- queries (Physics.h forwards here and describes them)
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                 uint32_t layerMask, bool queryTriggers);
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       uint32_t layerMask, bool queryTriggers);
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                         bool queryTriggers);
    // The same closest-hit query through Bullet's own ray test (its GJK convex cast, the
    // closer of its two, unless `gjk` is false): the reference the query grid is checked
    // against. Far slower; not for game code.
    bool raycastReference(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                          uint32_t layerMask, bool queryTriggers, bool gjk = true);
    void syncTransforms();
    // When set, every query first brings all volumes in line with their transforms
    // (costs a pass over all volumes per query).
    bool autoSyncTransforms = false;

    // The placed shape of a live volume (null when it is not in the physics world).
    const VolumeGeometry* geometryOf(const Collider& collider) const;
    size_t volumeCount() const { return liveVolumes_; }
    size_t overlappingPairCount() const { return pairs_.size(); }
    RayGrid& grid() { return grid_; }
    // The receiving side's own volume of the trigger report being delivered; null
    // outside trigger handlers.
    Collider* reportingVolume() const { return reporting_; }

    // ---- registration (called by the components)
    void add(Collider& collider);
    void remove(Collider& collider);
    void addBody(Rigidbody& body);
    // `destroyed`: the body is going away; volumes must forget it.
    void removeBody(Rigidbody& body, bool destroyed);
    // A body appeared or went somewhere: volumes look for theirs again.
    void bodiesChanged() { ++bodyGeneration_; }

  private:
    struct Slot {
        Collider* collider = nullptr;  // null: free slot
        uint32_t serial = 0;
        bool placed = false;  // in Bullet and the grid (false while its pose is not finite)
        LogOnce warned;
        Vec3 position{};
        Quat rotation{};
        Vec3 scale{};
        ColliderShapeDesc desc;
        int layer = -1;
        bool trigger = false;
        Rigidbody* body = nullptr;
        int bodyId = 0;
        uint64_t hierarchyStamp = 0;
        uint32_t poseStamp = 0;  // the transform's pose stamp when its pose was last read
        uint32_t bodyGeneration = 0;
        VolumeGeometry geometry;
    };

    void sync(int slot, bool force);
    void checkDesc(Slot& s, const ColliderShapeDesc& desc);
    bool stillLive(const TriggerPairTable::Volume& v) const;
    void deliver(TriggerPairTable::Event event, TriggerPairTable::Volume self,
                 TriggerPairTable::Volume other);
    RaycastHit makeHit(Vec3 origin, Vec3 dir, int slot, float distance, Vec3 normal) const;
    // Normalises the direction; false when the query can find nothing.
    bool prepareRay(Vec3 origin, Vec3& direction, float maxDistance);

    std::unique_ptr<BulletScene> bullet_;
    RayGrid grid_;
    Collider* reporting_ = nullptr;
    TriggerPairTable pairs_;
    std::vector<Slot> slots_;
    std::vector<Collider*> colliderAt_;  // slots_[i].collider, compact for the queries
    std::vector<int> freeSlots_;
    std::vector<Rigidbody*> bodies_;
    size_t liveVolumes_ = 0;
    uint32_t nextSerial_ = 0;
    uint32_t bodyGeneration_ = 1;
    int nextBodyId_ = 0;

    // Scratch, kept to avoid allocating every step.
    std::vector<std::pair<int, int>> overlapIds_;
    std::vector<std::pair<TriggerPairTable::Volume, TriggerPairTable::Volume>> overlapping_;
    std::vector<TriggerPairTable::Report> reports_;
    std::vector<RayGrid::Hit> gridHits_;
    std::vector<int> gridIds_;
};

}  // namespace engine
