// The query grid must give the same answers as Bullet's own ray test over the same
// volumes, also after volumes moved, went away, came back and the grid was rebuilt.
#include <gtest/gtest.h>

#include <random>

#include "PhysicsTestKit.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;
using namespace physics_test;

namespace {

class GridAgainstBullet : public ::testing::Test {
  protected:
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3 randomDirection() {
        for (;;) {
            Vec3 d{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            if (d.sqrMagnitude() > 0.01f && d.sqrMagnitude() <= 1) return d.normalized();
        }
    }
    // Boxes, spheres and capsules of every axis, turned every way, some under scaled and
    // turned parents, a few of them triggers, on layers 0..3, plus a wide floor.
    void buildLevel(int count, bool withFloor) {
        if (withFloor) addBox(makeEntity(world, "Floor", {0, -0.5f, 0}), {80, 1, 80});
        for (int i = 0; i < count; ++i) {
            Transform* parent = nullptr;
            if (i % 5 == 0) {
                Entity* p = makeEntity(world, numbered("P", i),
                                       {uniform(-30, 30), uniform(0, 3), uniform(-30, 30)});
                p->transform().setLocalEulerAngles(
                    {uniform(0, 360), uniform(0, 360), uniform(0, 360)});
                p->transform().setLocalScale(
                    {uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
                parent = &p->transform();
            }
            Vec3 pos = parent ? Vec3{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)}
                              : Vec3{uniform(-30, 30), uniform(0, 3), uniform(-30, 30)};
            Entity* e = makeEntity(world, numbered("V", i), pos, parent);
            e->transform().setLocalEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
            e->setLayer(i % 4);
            bool trigger = i % 7 == 0;
            Collider* c;
            switch (i % 3) {
                case 0:
                    c = addBox(e, {uniform(0.2f, 4), uniform(0.2f, 3), uniform(0.2f, 4)}, trigger);
                    break;
                case 1:
                    c = addSphere(e, uniform(0.1f, 1.5f), trigger);
                    break;
                default:
                    c = addCapsule(e, uniform(0.1f, 0.8f), uniform(0.2f, 4), i % 9 / 3, trigger);
                    break;
            }
            c->center = {uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f)};
            volumes.push_back(c);
        }
        Physics::syncTransforms();
    }

    // The closest hit found by testing every live volume exactly, one by one.
    bool exhaustive(Vec3 origin, Vec3 dir, float reach, uint32_t mask, bool triggers,
                    Collider*& best, float& bestDistance) {
        PhysicsSystem& pw = world.systemOrAdd<PhysicsSystem>();
        dir = dir / dir.magnitude();  // as the query does
        best = nullptr;
        for (Collider* c : world.findObjectsOfType<Collider>()) {
            const VolumeGeometry* g = pw.geometryOf(*c);
            if (!g || !((1u << c->entity().layer()) & mask) || (c->isTrigger && !triggers))
                continue;
            float t;
            Vec3 n;
            if (g->raycast(origin, dir, reach, t, n) && (!best || t < bestDistance)) {
                best = c;
                bestDistance = t;
            }
        }
        return best != nullptr;
    }

    // Casts random rays (many of 8 m, like sight lines) and checks each answer twice.
    // The grid must give exactly what testing every volume one by one gives. Bullet's
    // ray test must agree with it on nearly every ray: Bullet's convex ray test is
    // approximate (it places hits to within a few millimetres, now and then misses a
    // volume or misplaces a hit on a turned box) and reports a ray that starts inside a
    // volume as a hit at distance 0, where ours skip that volume. Where the two differ,
    // the grid's answer is checked on the shapes themselves: the point just past its hit
    // lies inside the volume hit and the point just before it does not, and a hit that
    // Bullet claims earlier is not a real entry. Adds the rays that hit to `hits`.
    void compare(int rays, int& hits) {
        PhysicsSystem& pw = world.systemOrAdd<PhysicsSystem>();
        int agreed = 0;
        for (int r = 0; r < rays; ++r) {
            Vec3 origin{uniform(-35, 35), uniform(-0.2f, 5), uniform(-35, 35)};
            Vec3 dir = randomDirection();
            float reach = r % 10 == 0 ? 100.0f : r % 2 ? 8.0f : uniform(0.3f, 20);
            uint32_t mask = r % 4 == 0 ? (1u << (r / 4 % 4)) | 1u : Physics::AllLayers;
            bool triggers = r % 3 != 0;
            SCOPED_TRACE(std::string("ray ") + std::to_string(r));

            RaycastHit fast, ref;
            bool a = pw.raycast(origin, dir, reach, &fast, mask, triggers);
            Collider* best;
            float bestDistance;
            bool e = exhaustive(origin, dir, reach, mask, triggers, best, bestDistance);
            ASSERT_EQ(a, e);
            if (a) {
                EXPECT_EQ(fast.distance, bestDistance);
                EXPECT_TRUE(fast.collider == best || fast.distance == bestDistance);
                ++hits;
            }

            bool b = pw.raycastReference(origin, dir, reach, &ref, mask, triggers);
            if (!(a || b) || bulletAgrees(origin, dir, reach, a, fast, b, ref)) {
                ++agreed;
                continue;
            }
            auto inside = [&](const Collider* c, float t) {
                return pw.geometryOf(*c)->overlapsSphere(origin + dir * t, 0, 0);
            };
            if (a) {
                EXPECT_TRUE(inside(fast.collider, fast.distance + 1e-3f));
                EXPECT_FALSE(inside(fast.collider, fast.distance - 1e-3f));
            }
            if (b && (!a || ref.distance < fast.distance)) {
                EXPECT_FALSE(inside(ref.collider, ref.distance + 1e-3f))
                    << "Bullet found " << ref.collider->name() << " at " << ref.distance;
            }
        }
        EXPECT_GE(agreed, rays * 95 / 100) << "Bullet's ray test disagrees too often";
    }

    bool bulletAgrees(Vec3 origin, Vec3 dir, float reach, bool a, const RaycastHit& fast, bool b,
                      const RaycastHit& ref) {
        if (!b) return false;
        const VolumeGeometry* named = world.system<PhysicsSystem>()->geometryOf(*ref.collider);
        if (ref.distance == 0 && named->overlapsSphere(origin, 0, 0)) return true;  // inside
        if (!a) return false;
        if (std::fabs(fast.distance - ref.distance) >= 1e-2f) return false;
        if (fast.collider == ref.collider) return true;
        // Two volumes entered at the same point.
        float t;
        Vec3 n;
        return named->raycast(origin, dir, reach, t, n) && std::fabs(t - fast.distance) < 1e-4f;
    }

    std::mt19937 rng{1234};
    World world;
    std::vector<Collider*> volumes;
};

}  // namespace

TEST_F(GridAgainstBullet, SameAnswersOnRandomRays) {
    buildLevel(300, true);
    int hits = 0;
    compare(3000, hits);
    EXPECT_GT(hits, 1000);  // the rays really test something

    // Move a third of the volumes, take another third out, then compare again.
    for (size_t i = 0; i < volumes.size(); ++i) {
        Transform& t = volumes[i]->transform();
        if (i % 3 == 0) t.setPosition(t.position() + Vec3{uniform(-3, 3), 0, uniform(-3, 3)});
        if (i % 3 == 1) volumes[i]->setEnabled(false);
    }
    world.step(0.02f);
    compare(2000, hits);

    // Bring them back and add many more: the grid is rebuilt for the new count.
    for (size_t i = 1; i < volumes.size(); i += 3) volumes[i]->setEnabled(true);
    buildLevel(700, false);
    compare(2000, hits);
}
