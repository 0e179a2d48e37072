// Costs of the physics layer: short rays (vision cones, obstacle probes) against a level
// of 500 boxes, through the query grid and through Bullet's own ray test for comparison,
// and one fixed step of 1,000 volumes of which 200 are moving triggers.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Walls and crates of 0.5 to 4 m, turned about y, over a 60 x 60 m level.
void buildBoxes(World& world, int count, std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-30, 30), size(0.5f, 4), turn(0, 360);
    for (int i = 0; i < count; ++i) {
        Entity* e = world.createEntity("Box");
        e->transform().setLocalPosition({pos(rng), 0.5f, pos(rng)});
        e->transform().setLocalEulerAngles({0, turn(rng), 0});
        e->addComponent<BoxCollider>()->size = {size(rng), 1 + size(rng) * 0.5f, size(rng)};
    }
    Physics::syncTransforms(world);
}

struct Ray {
    Vec3 origin, dir;
};

// Sight lines: from about eye height, nearly level, 8 m long.
std::vector<Ray> makeRays(int count, std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-30, 30), angle(0, 6.2831853f), tilt(-0.1f, 0.1f);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        float a = angle(rng);
        rays.push_back(
            {{pos(rng), 0.8f, pos(rng)}, Vec3{std::sin(a), tilt(rng), std::cos(a)}.normalized()});
    }
    return rays;
}

enum class Through { Grid, BulletDefault, BulletGjk };

template <Through kThrough>
void RaysAgainst500Boxes(benchmark::State& state) {
    World world;
    std::mt19937 rng(7);
    buildBoxes(world, 500, rng);
    std::vector<Ray> rays = makeRays(4096, rng);
    PhysicsSystem& physics = world.systemOrAdd<PhysicsSystem>();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 4095];
        RaycastHit hit;
        bool found = kThrough != Through::Grid
                         ? physics.raycastReference(r.origin, r.dir, 8, &hit, Physics::AllLayers,
                                                    true, kThrough == Through::BulletGjk)
                         : physics.raycast(r.origin, r.dir, 8, &hit, Physics::AllLayers, true);
        hits += found;
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void RaysAgainst500Boxes_Grid(benchmark::State& state) {
    RaysAgainst500Boxes<Through::Grid>(state);
}
void RaysAgainst500Boxes_BulletRayTest(benchmark::State& state) {
    RaysAgainst500Boxes<Through::BulletDefault>(state);
}
void RaysAgainst500Boxes_BulletGjkRayTest(benchmark::State& state) {
    RaysAgainst500Boxes<Through::BulletGjk>(state);
}

// 800 static boxes and 200 trigger spheres on moving bodies among them.
void FixedStep1000VolumesWith200MovingTriggers(benchmark::State& state) {
    World world;
    std::mt19937 rng(11);
    buildBoxes(world, 800, rng);
    std::uniform_real_distribution<float> pos(-30, 30), speed(-2, 2);
    std::vector<Rigidbody*> movers;
    for (int i = 0; i < 200; ++i) {
        Entity* e = world.createEntity("Mover");
        e->transform().setLocalPosition({pos(rng), 0.5f, pos(rng)});
        Rigidbody* body = e->addComponent<Rigidbody>();
        body->velocity = {speed(rng), 0, speed(rng)};
        auto* s = e->addComponent<SphereCollider>();
        s->radius = 0.5f;
        s->isTrigger = true;
        movers.push_back(body);
    }
    world.step(0.02f);
    long steps = 0;
    for (auto _ : state) {
        world.step(0.02f);  // exactly one fixed step
        if (++steps % 200 == 0)
            for (Rigidbody* b : movers) b->velocity = b->velocity * -1.0f;  // stay in the level
    }
    state.counters["pairs"] =
        static_cast<double>(world.system<PhysicsSystem>()->overlappingPairCount());
}

}  // namespace

BENCHMARK(RaysAgainst500Boxes_Grid);
BENCHMARK(RaysAgainst500Boxes_BulletRayTest);
BENCHMARK(RaysAgainst500Boxes_BulletGjkRayTest);
BENCHMARK(FixedStep1000VolumesWith200MovingTriggers)->Unit(benchmark::kMicrosecond);
