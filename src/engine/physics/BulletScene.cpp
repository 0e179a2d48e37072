#include "engine/physics/BulletScene.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Broadphase classes: a pair can report only with a trigger and a volume on a body among
// its two, so pairs of other kinds are not even kept (and the narrow phase never sees
// them). A class is a group bit; its mask holds the classes it can report with.
enum : int {
    kTriggerOnBody = 1,  // with anything
    kFreeTrigger = 2,    // with volumes on bodies
    kSolidOnBody = 4,    // with triggers
    kPlain = 8,          // with triggers on bodies
};
constexpr int kTriggerFlag = 1;
constexpr float kMinDimension = 1e-4f;  // Bullet shapes need some thickness

int classOf(const BulletScene::Role& r) {
    if (r.trigger) return r.body != 0 ? kTriggerOnBody : kFreeTrigger;
    return r.body != 0 ? kSolidOnBody : kPlain;
}

int maskOf(int group) {
    switch (group) {
        case kTriggerOnBody:
            return kTriggerOnBody | kFreeTrigger | kSolidOnBody | kPlain;
        case kFreeTrigger:
            return kTriggerOnBody | kSolidOnBody;
        case kSolidOnBody:
            return kTriggerOnBody | kFreeTrigger;
        default:
            return kTriggerOnBody;
    }
}

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Whether the pair can give a report now: a trigger among them and two different bodies
// (a volume on no body has body 0). The classes keep out most pairs that cannot; a role
// changed within its class still needs this check.
bool canReport(const btCollisionObject& a, const btCollisionObject& b) {
    return ((a.getUserIndex2() | b.getUserIndex2()) & kTriggerFlag) &&
           a.getUserIndex3() != b.getUserIndex3();
}

// Whether the contact manifolds of a pair's narrow phase hold a point within `tolerance`.
bool touching(btCollisionAlgorithm& algorithm, btManifoldArray& manifolds, float tolerance) {
    manifolds.resize(0);
    algorithm.getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        for (int c = 0; c < manifolds[i]->getNumContacts(); ++c)
            if (manifolds[i]->getContactPoint(c).getDistance() <= tolerance) return true;
    return false;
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
    uint32_t changedIn = 0;  // the overlap pass after its last set()
};

struct BulletScene::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btManifoldArray manifolds;  // scratch
    Impl() { world.setForceUpdateAllAabbs(false); }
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
        e.object.setUserIndex2(role.trigger ? kTriggerFlag : 0);
        e.object.setUserIndex3(role.body);
        e.changedIn = pass_ + 1;
        const int group = classOf(role);
        world.addCollisionObject(&e.object, group, maskOf(group));
        // Bullet files a new object under its bare bounds; widen them by the contact
        // threshold as for a moved one, so volumes that come within the tolerance without
        // ever moving are paired too.
        world.updateSingleAabb(&e.object);
        ++count_;
        return;
    }
    Entry& e = *slot;
    e.changedIn = pass_ + 1;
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
        const int was = classOf(e.role), group = classOf(role);
        e.role = role;
        e.object.setUserIndex2(role.trigger ? kTriggerFlag : 0);
        e.object.setUserIndex3(role.body);
        if (was != group) {
            proxy->m_collisionFilterGroup = group;
            proxy->m_collisionFilterMask = maskOf(group);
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

// Each kept pair that can report is decided again only when one of its volumes was set
// since the last pass; otherwise the answer of the last pass stands (it depends on the two
// volumes and the tolerance alone). The answer is kept in the pair itself: the pass that
// decided it and whether they touch. Pairs with a short exact test (a sphere, or two
// capsules) are decided on our own shapes, far cheaper than Bullet's GJK and EPA; the rest
// go through Bullet's narrow phase and are read from the pair's contact manifolds.
void BulletScene::findOverlaps(float tolerance, std::vector<std::pair<int, int>>& out) {
    out.clear();
    btCollisionDispatcher& d = impl_->dispatcher;
    impl_->world.computeOverlappingPairs();
    btBroadphasePairArray& pairs = impl_->world.getPairCache()->getOverlappingPairArray();
    if (pass_ == kLastPass || tolerance != tolerance_) {
        // Start counting again (or a new tolerance): every pair is decided afresh.
        pass_ = 0;
        for (int i = 0; i < pairs.size(); ++i) pairs[i].m_internalTmpValue = 0;
        tolerance_ = tolerance;
    }
    const uint32_t last = pass_;
    ++pass_;
    const btDispatcherInfo& info = impl_->world.getDispatchInfo();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!canReport(*a, *b)) continue;
        const Entry& ea = *entries_[a->getUserIndex()];
        const Entry& eb = *entries_[b->getUserIndex()];
        const auto kept = static_cast<uint32_t>(pair.m_internalTmpValue);
        bool overlapping;
        if (last != 0 && (kept >> 1) == last && ea.changedIn != pass_ && eb.changedIn != pass_) {
            overlapping = kept & 1u;
        } else if (!VolumeGeometry::overlapTest(ea.geometry, eb.geometry, tolerance,
                                                overlapping)) {
            // Only this pass's contacts count: drop what the manifolds kept from the last.
            if (pair.m_algorithm) {
                impl_->manifolds.resize(0);
                pair.m_algorithm->getAllContactManifolds(impl_->manifolds);
                for (int m = 0; m < impl_->manifolds.size(); ++m)
                    impl_->manifolds[m]->clearManifold();
            }
            btCollisionDispatcher::defaultNearCallback(pair, d, info);
            overlapping =
                pair.m_algorithm && touching(*pair.m_algorithm, impl_->manifolds, tolerance);
        }
        pair.m_internalTmpValue = static_cast<int>((pass_ << 1) | (overlapping ? 1u : 0u));
        if (overlapping) out.emplace_back(a->getUserIndex(), b->getUserIndex());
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
