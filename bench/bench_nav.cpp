// Costs of navigation: one frame of 100 agents walking random paths, and building
// the mesh of a 60 x 60 m level with 300 obstacles (static cut-outs, and carved
// run-time obstacles).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/services/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBlock.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavSystem.h"

using namespace engine;

namespace {

constexpr float kHalf = 30;  // a 60 x 60 m level

// A point on the ground at least 1 m inside the edge, so x and z run from -29 to 29. The braces
// fix the order of the draws, x before z, which keeps a seed's level the same.
Vec3 randomPoint(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-kHalf + 1, kHalf - 1);
    return {d(rng), 0, d(rng)};
}

// Ground with `count` boxes of 0.5 to 3 m standing on it, as cut-outs or obstacles.
void makeLevel(World& world, int count, bool carved, std::mt19937& rng) {
    Entity* ground = world.createEntity("Ground");
    ground->addComponent<NavSurface>()->size = {2 * kHalf, 0, 2 * kHalf};
    std::uniform_real_distribution<float> size(0.5f, 3.0f), turn(0, 360);
    for (int i = 0; i < count; ++i) {
        Entity* e = world.createEntity("Box" + std::to_string(i));
        // Raised by half the box's height of 2 m, so that it stands on the ground instead of being
        // sunk into it.
        e->transform().setPosition(randomPoint(rng) + Vec3{0, 1, 0});
        e->transform().setEulerAngles({0, turn(rng), 0});
        Vec3 s{size(rng), 2, size(rng)};
        // The random draws are all made before this choice, so the same seed gives the same boxes
        // in either form and the two builds can be compared.
        if (carved)
            e->addComponent<NavObstacle>()->size = s;
        else
            e->addComponent<NavBlock>()->size = s;
    }
}

void BM_NavBuild(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    std::mt19937 rng(7);
    makeLevel(world, 300, state.range(0) != 0, rng);
    NavSystem& nav = NavSystem::of(world);
    // Set before the first rebuild, with room for the 300 carved obstacles.
    nav.settings.maxObstacles = 1024;
    // Every iteration builds the whole mesh again from the same level; the counters below describe
    // the last build.
    for (auto _ : state) benchmark::DoNotOptimize(nav.rebuild());
    state.counters["tiles"] = nav.mesh().tileCount();
    state.counters["polygons"] = nav.mesh().polygonCount();
}
BENCHMARK(BM_NavBuild)->ArgName("carved")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NavAgentsFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    std::mt19937 rng(11);
    makeLevel(world, 60, false, rng);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        Entity* e = world.createEntity("Agent" + std::to_string(i));
        e->transform().setPosition(randomPoint(rng));
        agents.push_back(e->addComponent<NavAgent>());
    }
    // The mesh has to exist before the agents are given destinations, since their paths are found
    // on it.
    NavSystem::of(world).rebuild();
    for (NavAgent* a : agents) a->setDestination(randomPoint(rng));
    for (int i = 0; i < 60; ++i) world.step(1.0f / 60);  // under way
    long retargets = 0;
    for (auto _ : state) {
        world.step(1.0f / 60);
        // Agents without a path get a new random goal, so the crowd keeps walking however long the
        // benchmark runs. Both the check and the new requests are part of the frame time.
        for (NavAgent* a : agents)
            if (!a->hasPath()) {
                a->setDestination(randomPoint(rng));
                ++retargets;
            }
    }
    // The average number of new goals in a frame: 50 over 200 frames shows as 0.25. It tells how
    // much path finding is mixed into the time.
    state.counters["retargets/frame"] = benchmark::Counter(static_cast<double>(retargets) /
                                                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NavAgentsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
