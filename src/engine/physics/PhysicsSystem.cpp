/*
 * Every registered collider gets a numbered slot, and that number is also its id in the Bullet
 * scene and in the query grid. The sync pass compares each slot with its collider and writes what
 * changed into both structures, so overlaps and queries see the same shapes. A step moves the
 * bodies, syncs, collects overlapping pairs, turns them into reports and then calls the handlers.
 * Queries read the grid, and map the ids it returns back to colliders. Because handlers can remove
 * or add volumes halfway through, reports name a volume by slot and serial rather than by pointer.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletScene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// A single NaN or infinity in any component rejects the whole vector.
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// v / s in one vector division (the same result as three scalar ones).
Vec3 divided(Vec3 v, float s) {
    using F4 = float __attribute__((vector_size(16)));
    // Adding s to a zero vector spreads it over all four lanes. The fourth numerator is filler,
    // and its quotient is dropped.
    const F4 q = F4{v.x, v.y, v.z, 1} / (F4{} + s);
    return {q[0], q[1], q[2]};
}

std::string describe(const Collider& c) {
    return c.typeName() + " on \"" + c.entity().path() + "\"";
}

}  // namespace

// The header only declares BulletScene, so the constructor and destructor sit here, where the type
// is complete and the unique_ptr can create and delete it.
PhysicsSystem::PhysicsSystem() : bullet_(std::make_unique<BulletScene>()) {}

// Colliders and bodies point back at this system with raw pointers, so those still registered are
// detached before it goes.
PhysicsSystem::~PhysicsSystem() {
    for (Slot& s : slots_)
        if (s.collider) {
            s.collider->physics_ = nullptr;
            s.collider->slot_ = -1;
        }
    for (Rigidbody* b : bodies_) b->physics_ = nullptr;
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::add(Collider& c) {
    // A collider that is already registered keeps its slot; a second one would report its overlaps
    // twice.
    if (c.physics_) return;
    int i;
    // Freed slots are reused, the last freed first. The list of slots never shrinks, so the
    // numbers of the other volumes stay valid.
    if (!freeSlots_.empty()) {
        i = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        i = static_cast<int>(slots_.size());
        slots_.emplace_back();
        colliderAt_.push_back(nullptr);
    }
    slots_[i] = Slot{};
    slots_[i].collider = &c;
    colliderAt_[i] = &c;
    // A new serial for every registration tells apart volumes that use the same slot in turn. If
    // slot 3 held serial 7 and is reused with serial 12, a pending report about {7, 3} no longer
    // matches. Counting starts at 1, which leaves 0 for free slots. The grid also uses the serial
    // as registration order.
    slots_[i].serial = ++nextSerial_;
    c.physics_ = this;
    c.slot_ = i;
    ++liveVolumes_;
    // Forced, because the fresh slot has nothing valid to compare with. This also places the
    // volume at once, so queries find it before the next step.
    sync(i, true);
}

void PhysicsSystem::remove(Collider& c) {
    if (c.physics_ != this) return;
    int i = c.slot_;
    bullet_->erase(i);
    grid_.erase(i);
    // The serial has to be read before the slot is wiped on the next line, or the volume's pairs
    // could not be found.
    pairs_.forget(slots_[i].serial);
    slots_[i] = Slot{};
    colliderAt_[i] = nullptr;
    freeSlots_.push_back(i);
    c.physics_ = nullptr;
    c.slot_ = -1;
    --liveVolumes_;
}

void PhysicsSystem::addBody(Rigidbody& b) {
    // Raised even if the body is already registered, so that every volume looks for its body again
    // at its next sync.
    ++bodyGeneration_;
    if (b.physics_) return;
    b.physics_ = this;
    bodies_.push_back(&b);
}

void PhysicsSystem::removeBody(Rigidbody& b, bool destroyed) {
    ++bodyGeneration_;
    if (b.physics_ == this) {
        std::erase(bodies_, &b);
        b.physics_ = nullptr;
    }
    // A destroyed body is cleared from the slots right away, since deliver() may follow the
    // pointer before the next sync. A body that is merely removed still exists, so its volumes can
    // wait for that sync.
    if (destroyed)
        for (Slot& s : slots_)
            if (s.body == &b) s.body = nullptr;
}

// ---------------------------------------------------------------- sync

void PhysicsSystem::checkDesc(Slot& s, const ColliderShapeDesc& d) {
    // This only logs, and passes the shape on unchanged. Only the first problem found is named,
    // and the once-only flag is shared with the message about non-finite poses in sync().
    if (s.warned.reported()) return;
    std::string problem;
    if (d.shape == ColliderShape::Capsule && (d.direction < 0 || d.direction > 2))
        problem =
            "direction " + std::to_string(d.direction) + " is not 0, 1 or 2 (x, y, z); using 1 (y)";
    else if (d.shape == ColliderShape::Box && (d.size.x < 0 || d.size.y < 0 || d.size.z < 0))
        problem = "negative size; using its magnitude";
    else if (d.shape != ColliderShape::Box && d.radius < 0)
        problem = "negative radius; using 0";
    else if (d.shape == ColliderShape::Capsule && d.height < 0)
        problem = "negative height; using its magnitude";
    if (problem.empty()) return;
    s.warned.warn(describe(*s.collider) + ": " + problem);
}

// Brings one volume up to date in Bullet and the grid. It leaves as early as it can: first on
// stamps and plain fields, then on the pose values themselves. `force` skips both exits.
void PhysicsSystem::sync(int i, bool force) {
    Slot& s = slots_[i];
    Collider& c = *s.collider;
    const Transform& t = c.transform();
    // The body a volume moves with is looked up again when its parents or the bodies change.
    if (t.hierarchyStamp() != s.hierarchyStamp || s.bodyGeneration != bodyGeneration_) {
        s.hierarchyStamp = t.hierarchyStamp();
        s.bodyGeneration = bodyGeneration_;
        s.body = c.attachedRigidbody();
    }
    ColliderShapeDesc desc = c.shapeDesc();
    int layer = c.entity().layer();
    bool trigger = c.isTrigger;
    int bodyId = 0;
    if (s.body) {
        // Bodies get their id when a volume first needs it. Ids start at 1, so 0 can mean that the
        // volume has no body.
        if (s.body->id_ == 0) s.body->id_ = ++nextBodyId_;
        bodyId = s.body->id_;
    }
    // Layer, trigger flag and body can change without any movement. They must still reach both
    // structures, but the geometry is then reused.
    bool roleChanged = layer != s.layer || trigger != s.trigger || bodyId != s.bodyId;
    // A transform whose pose stamp is the one seen last has not moved: its pose is not read.
    const bool posed = t.poseStamp() != s.poseStamp;
    if (!force && !posed && !roleChanged && desc == s.desc) return;
    s.poseStamp = t.poseStamp();
    const Vec3 pos = t.position(), scale = t.lossyScale();
    const Quat rot = t.rotation();
    bool moved =
        force || !(pos == s.position && rot == s.rotation && scale == s.scale && desc == s.desc);
    // A changed stamp does not prove a changed pose: a transform may have been written with the
    // values it already had.
    if (!moved && !roleChanged) return;
    if (moved) {
        // Checked only when the shape differs from the stored one, so a volume that merely moves
        // does not repeat the check.
        if (!(desc == s.desc)) checkDesc(s, desc);
        s.position = pos;
        s.rotation = rot;
        s.scale = scale;
        s.desc = desc;
        s.geometry = VolumeGeometry::make(desc, pos, rot, scale);
    }
    s.layer = layer;
    s.trigger = trigger;
    s.bodyId = bodyId;
    const VolumeGeometry& g = s.geometry;
    bool ok = finite(g.center) && finite(g.boundsMin) && finite(g.boundsMax) && finite(g.axes[0]) &&
              finite(g.axes[1]) && finite(g.axes[2]) && std::isfinite(g.radius);
    // A volume with a non-finite pose stays registered but leaves both structures. The first sync
    // that yields finite geometry puts it back.
    if (!ok) {
        if (s.placed) {
            bullet_->erase(i);
            grid_.erase(i);
            s.placed = false;
        }
        s.warned.warn([&] {
            return describe(c) + ": its pose is not finite; the volume is left out until it is";
        });
        return;
    }
    // The mask keeps the shift within 32 bits, as a shift by 32 or more is undefined. Layer 33,
    // for example, selects bit 1.
    uint32_t layerBit = 1u << (layer & 31);
    bullet_->set(i, g, BulletScene::Role{layerBit, trigger, bodyId});
    grid_.set(i, g, layerBit, trigger, s.serial);
    s.placed = true;
}

void PhysicsSystem::syncTransforms() {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].collider) sync(static_cast<int>(i), false);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::onPhysicsStep(float fixedDt) {
    // Bodies move before the sync, so the overlaps found below belong to the positions of this
    // step.
    for (Rigidbody* b : bodies_) b->integrate(fixedDt);
    syncTransforms();

    bullet_->findOverlaps(Physics::OverlapTolerance, overlapIds_);
    // Slot pairs become serial and slot pairs here, while both volumes are known to be live.
    overlapping_.clear();
    for (auto [a, b] : overlapIds_)
        overlapping_.push_back({{slots_[a].serial, a}, {slots_[b].serial, b}});
    // The list is taken out of its member while handlers run, because a handler may start a step
    // of its own, which would otherwise overwrite the reports being walked. The last swap returns
    // the storage for reuse.
    std::vector<TriggerPairTable::Report> reports;
    reports.swap(reports_);
    reports.clear();
    pairs_.update(overlapping_, reports);
    for (const auto& r : reports) {
        deliver(r.event, r.a, r.b);
        deliver(r.event, r.b, r.a);
    }
    reports.swap(reports_);
}

bool PhysicsSystem::stillLive(const TriggerPairTable::Volume& v) const {
    return v.slot >= 0 && v.slot < static_cast<int>(slots_.size()) && slots_[v.slot].collider &&
           slots_[v.slot].serial == v.serial;
}

// Tells one side of a pair about the other. The first pass serves the entity of the volume itself,
// the second the entity of its body.
void PhysicsSystem::deliver(TriggerPairTable::Event event, TriggerPairTable::Volume self,
                            TriggerPairTable::Volume other) {
    // Handlers can change anything, so every call re-checks that both volumes are still
    // live (a live volume's entity, components and body are all still there).
    for (int target = 0; target < 2; ++target) {
        if (!stillLive(self) || !stillLive(other)) return;
        Entity* e = &slots_[self.slot].collider->entity();
        // The second pass ends the call if there is no body, or if the body sits on the volume's
        // own entity; its behaviours would otherwise be called twice.
        if (target == 1) {
            Rigidbody* body = slots_[self.slot].body;
            if (!body || &body->entity() == e) return;
            e = &body->entity();
        }
        const size_t count = e->components().size();  // behaviours added by handlers wait
        for (size_t k = 0; k < count; ++k) {
            if (!stillLive(self) || !stillLive(other)) return;
            Component* c = e->components()[k].get();
            if (!c->isBehaviour() || !c->isActiveAndEnabled()) continue;
            auto* b = static_cast<Behaviour*>(c);
            Collider& otherCollider = *slots_[other.slot].collider;
            // Restored afterwards: a handler may run a step of its own (tests do).
            struct Reporting {
                Collider*& slot;
                Collider* saved;
                ~Reporting() { slot = saved; }
            } reporting{reporting_, reporting_};
            reporting_ = slots_[self.slot].collider;
            switch (event) {
                case TriggerPairTable::Event::Enter:
                    b->OnTriggerEnter(otherCollider);
                    break;
                case TriggerPairTable::Event::Stay:
                    b->OnTriggerStay(otherCollider);
                    break;
                case TriggerPairTable::Event::Exit:
                    b->OnTriggerExit(otherCollider);
                    break;
            }
        }
    }
}

// ---------------------------------------------------------------- queries

const VolumeGeometry* PhysicsSystem::geometryOf(const Collider& c) const {
    // The owner is compared first, since slot_ is -1 or belongs to another system when it differs.
    // The returned pointer leads into slots_, so a later add() may invalidate it.
    if (c.physics_ != this || !slots_[c.slot_].placed) return nullptr;
    return &slots_[c.slot_].geometry;
}

bool PhysicsSystem::prepareRay(Vec3 origin, Vec3& direction, float maxDistance) {
    // Written as a negated comparison so that a NaN distance fails too, while infinity passes.
    if (!finite(origin) || !finite(direction) || !(maxDistance >= 0)) return false;
    float len = direction.magnitude();
    if (!(len > 1e-12f)) return false;
    // Unit length makes distances along the ray world units: (0, 3, 4) has length 5 and becomes
    // (0, 0.6, 0.8).
    direction = divided(direction, len);
    if (autoSyncTransforms) syncTransforms();
    return true;
}

// `dir` must already be normalised by prepareRay(), or the point would not lie at `distance`.
RaycastHit PhysicsSystem::makeHit(Vec3 origin, Vec3 dir, int slot, float distance,
                                  Vec3 normal) const {
    RaycastHit h;
    h.point = origin + dir * distance;
    h.normal = normal;
    h.distance = distance;
    h.collider = colliderAt_[slot];
    return h;
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit,
                            uint32_t layerMask, bool queryTriggers) {
    if (!prepareRay(origin, direction, maxDistance)) return false;
    RayGrid::Hit h;
    if (!grid_.raycast(origin, direction, maxDistance, layerMask, queryTriggers, h)) return false;
    // `hit` may be null when only the yes or no matters. On a miss it is left untouched.
    if (hit) *hit = makeHit(origin, direction, h.id, h.distance, h.normal);
    return true;
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                  uint32_t layerMask, bool queryTriggers) {
    std::vector<RaycastHit> out;
    if (!prepareRay(origin, direction, maxDistance)) return out;
    grid_.raycastAll(origin, direction, maxDistance, layerMask, queryTriggers, gridHits_);
    out.reserve(gridHits_.size());
    for (const auto& h : gridHits_)
        out.push_back(makeHit(origin, direction, h.id, h.distance, h.normal));
    return out;
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                    bool queryTriggers) {
    std::vector<Collider*> out;
    // A radius of 0 is allowed and asks about a single point. Unlike the length of a ray, the
    // radius may not be infinite.
    if (!finite(center) || !(radius >= 0) || !std::isfinite(radius)) return out;
    if (autoSyncTransforms) syncTransforms();
    grid_.overlapSphere(center, radius, Physics::OverlapTolerance, layerMask, queryTriggers,
                        gridIds_);
    out.reserve(gridIds_.size());
    for (int id : gridIds_) out.push_back(colliderAt_[id]);
    return out;
}

bool PhysicsSystem::raycastReference(Vec3 origin, Vec3 direction, float maxDistance,
                                     RaycastHit* hit, uint32_t layerMask, bool queryTriggers,
                                     bool gjk) {
    if (!prepareRay(origin, direction, maxDistance)) return false;
    int id;
    float distance;
    Vec3 normal;
    // Bullet was given slot numbers as ids, so its answer goes through the same makeHit() as one
    // from the grid and can be compared directly.
    if (!bullet_->rayTest(origin, direction, maxDistance, layerMask, queryTriggers, gjk, id,
                          distance, normal))
        return false;
    if (hit) *hit = makeHit(origin, direction, id, distance, normal);
    return true;
}

}  // namespace engine
