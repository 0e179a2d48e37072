#include "engine/physics/BulletScene.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Broadphase groups: plain volumes (no trigger, no body) can never give a report with each
// other, so their pairs are not even kept.
constexpr int kPlainGroup = 64;
constexpr int kActiveGroup = 128;
constexpr int kTriggerFlag = 1;
constexpr float kMinDimension = 1e-4f;  // Bullet shapes need some thickness

bool isActive(const BulletScene::Role& r) {
    return r.trigger || r.body != 0;
}

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Where the near callback puts the pairs it decides itself, while findOverlaps runs
// Bullet's dispatch (one physics step at a time, on one thread).
struct OverlapSink {
    std::vector<std::pair<int, int>>* out = nullptr;
    float tolerance = 0;
};
thread_local OverlapSink t_sink;

// Pairs that cannot report are dropped here. Pairs with a short exact test (a sphere, or
// two capsules) are decided on our own shapes, far cheaper than Bullet's GJK and EPA;
// the rest go through Bullet's narrow phase and are read from its contact manifolds.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!((a->getUserIndex2() | b->getUserIndex2()) & kTriggerFlag)) return;
    int bodyA = a->getUserIndex3(), bodyB = b->getUserIndex3();
    if (bodyA == bodyB) return;  // both free, or one body's own volumes
    auto* ga = static_cast<const VolumeGeometry*>(a->getUserPointer());
    auto* gb = static_cast<const VolumeGeometry*>(b->getUserPointer());
    bool overlapping = false;
    if (t_sink.out && VolumeGeometry::overlapTest(*ga, *gb, t_sink.tolerance, overlapping)) {
        if (overlapping) t_sink.out->emplace_back(a->getUserIndex(), b->getUserIndex());
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

std::unique_ptr<btCollisionShape> makeShape(const VolumeGeometry& g) {
    switch (g.shape) {
        case ColliderShape::Box: {
            btVector3 half(std::max(g.halfExtents.x, kMinDimension),
                           std::max(g.halfExtents.y, kMinDimension),
                           std::max(g.halfExtents.z, kMinDimension));
            auto box = std::make_unique<btBoxShape>(half);
            // The margin lies inside the box; keep it thinner than the box.
            box->setMargin(std::min(btScalar(0.001), half.minAxis() * btScalar(0.5)));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(std::max(g.radius, kMinDimension));
        case ColliderShape::Capsule: {
            float r = std::max(g.radius, kMinDimension);
            if (g.halfSegment <= 0) return std::make_unique<btSphereShape>(r);
            float h = 2 * g.halfSegment;
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return nullptr;
}

btTransform pose(const VolumeGeometry& g) {
    const Vec3* a = g.axes;
    btMatrix3x3 basis(a[0].x, a[1].x, a[2].x, a[0].y, a[1].y, a[2].y, a[0].z, a[1].z, a[2].z);
    return btTransform(basis, bt(g.center));
}

}  // namespace

struct BulletScene::Entry {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    VolumeGeometry geometry;
    Role role;
};

struct BulletScene::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    Impl() {
        dispatcher.setNearCallback(nearCallback);
        world.setForceUpdateAllAabbs(false);
    }
};

BulletScene::BulletScene() : impl_(std::make_unique<Impl>()) {}

BulletScene::~BulletScene() {
    for (auto& e : entries_)
        if (e) impl_->world.removeCollisionObject(&e->object);
}

void BulletScene::set(int id, const VolumeGeometry& g, const Role& role) {
    if (id < 0) return;
    if (id >= static_cast<int>(entries_.size())) entries_.resize(id + 1);
    btCollisionWorld& world = impl_->world;
    std::unique_ptr<Entry>& slot = entries_[id];
    if (!slot) {
        slot = std::make_unique<Entry>();
        Entry& e = *slot;
        e.shape = makeShape(g);
        e.geometry = g;
        e.role = role;
        e.object.setCollisionShape(e.shape.get());
        e.object.setWorldTransform(pose(g));
        e.object.setUserIndex(id);
        e.object.setUserPointer(&e.geometry);
        e.object.setUserIndex2(role.trigger ? kTriggerFlag : 0);
        e.object.setUserIndex3(role.body);
        bool active = isActive(role);
        world.addCollisionObject(&e.object, active ? kActiveGroup : kPlainGroup,
                                 active ? (kActiveGroup | kPlainGroup) : kActiveGroup);
        ++count_;
        return;
    }
    Entry& e = *slot;
    btBroadphaseProxy* proxy = e.object.getBroadphaseHandle();
    if (!e.geometry.sameShapeAs(g)) {
        std::unique_ptr<btCollisionShape> fresh = makeShape(g);
        e.object.setCollisionShape(fresh.get());
        // Cached pair algorithms were made for the old shape.
        world.getPairCache()->cleanProxyFromPairs(proxy, &impl_->dispatcher);
        e.shape = std::move(fresh);
    }
    e.geometry = g;
    e.object.setWorldTransform(pose(g));
    if (!(e.role == role)) {
        bool wasActive = isActive(e.role), active = isActive(role);
        e.role = role;
        e.object.setUserIndex2(role.trigger ? kTriggerFlag : 0);
        e.object.setUserIndex3(role.body);
        if (wasActive != active) {
            proxy->m_collisionFilterGroup = active ? kActiveGroup : kPlainGroup;
            proxy->m_collisionFilterMask = active ? (kActiveGroup | kPlainGroup) : kActiveGroup;
            world.refreshBroadphaseProxy(&e.object);  // new proxy, pairs found afresh
            return;
        }
    }
    world.updateSingleAabb(&e.object);
}

void BulletScene::erase(int id) {
    if (id < 0 || id >= static_cast<int>(entries_.size()) || !entries_[id]) return;
    impl_->world.removeCollisionObject(&entries_[id]->object);
    entries_[id].reset();
    --count_;
}

void BulletScene::findOverlaps(float tolerance, std::vector<std::pair<int, int>>& out) {
    out.clear();
    btCollisionDispatcher& d = impl_->dispatcher;
    // Only this step's contacts count: drop what the manifolds kept from the last one.
    for (int i = 0; i < d.getNumManifolds(); ++i) d.getManifoldByIndexInternal(i)->clearManifold();
    impl_->world.computeOverlappingPairs();
    t_sink = {&out, tolerance};
    d.dispatchAllCollisionPairs(impl_->world.getPairCache(), impl_->world.getDispatchInfo(), &d);
    t_sink = {};
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int c = 0; c < m->getNumContacts() && !touching; ++c)
            touching = m->getContactPoint(c).getDistance() <= tolerance;
        if (touching)
            out.emplace_back(m->getBody0()->getUserIndex(), m->getBody1()->getUserIndex());
    }
}

bool BulletScene::rayTest(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask,
                          bool triggers, bool gjk, int& id, float& distance, Vec3& normal) const {
    float length = std::min(maxDistance, 1e3f);
    btVector3 from = bt(origin), to = bt(origin + dir * length);
    struct Filtered : btCollisionWorld::ClosestRayResultCallback {
        const BulletScene* scene;
        uint32_t mask;
        bool triggers;
        Filtered(const btVector3& f, const btVector3& t, const BulletScene* s, uint32_t m, bool tr)
            : ClosestRayResultCallback(f, t), scene(s), mask(m), triggers(tr) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Entry& e = *scene->entries_[o->getUserIndex()];
            return (e.role.layerBit & mask) && (triggers || !e.role.trigger);
        }
    } cb(from, to, this, layerMask, triggers);
    if (gjk) cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    id = cb.m_collisionObject->getUserIndex();
    distance = cb.m_closestHitFraction * length;
    normal = fromBt(cb.m_hitNormalWorld).normalized();
    return true;
}

}  // namespace engine
