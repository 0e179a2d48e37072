// Costs of the enemies' vision: one cone (90 degrees, a ray per degree, four
// bisection steps per edge, 6 m) rebuilt and scanned among 300 boxes; eight such
// cones in one frame; a whole headless frame of "Level2" with its patrol at work;
// and the memory of 100 reloads of "Level2".
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ai/FieldOfView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "flow/GameManager.h"

using namespace engine;

namespace {

constexpr int kWall = 11, kCharacters = 13;

// Walls and crates of 0.5 to 3 m, turned about y, over a 40 x 40 m yard, and a
// dozen characters among them.
void buildYard(World& world, std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-20, 20), size(0.5f, 3), turn(0, 360);
    for (int i = 0; i < 300; ++i) {
        Entity* e = world.createEntity("Box");
        e->setLayer(kWall);
        e->transform().setLocalPosition({pos(rng), 0.5f, pos(rng)});
        e->transform().setLocalEulerAngles({0, turn(rng), 0});
        e->addComponent<BoxCollider>()->size = {size(rng), 1, size(rng)};
    }
    for (int i = 0; i < 12; ++i) {
        Entity* e = world.createEntity("Someone" + std::to_string(i));
        e->setLayer(kCharacters);
        e->transform().setLocalPosition({pos(rng) * 0.3f, 0, pos(rng) * 0.3f});
        e->addComponent<SphereCollider>()->radius = 0.3f;
    }
    Physics::syncTransforms(world);
}

FieldOfView* addCone(World& world, Vec3 at, float heading) {
    Entity* e = world.createEntity("Watcher");
    e->transform().setLocalPosition(at);
    e->transform().setLocalEulerAngles({0, heading, 0});
    auto* cone = e->addComponent<FieldOfView>();
    cone->viewRadius = 6;
    cone->viewAngle = 90;
    cone->meshResolution = 1;
    cone->edgeResolveIterations = 4;
    cone->edgeDstThreshold = 0.5f;
    cone->targetMask = 1u << kCharacters;
    cone->obstacleMask = 1u << kWall;
    cone->viewMeshFilter =
        world.createEntity("Cone", &e->transform())->addComponent<MeshRenderer>();
    return cone;
}

// One frame's work of `cones`, turning each a little so every frame sees anew.
size_t coneFrame(std::vector<FieldOfView*>& cones) {
    size_t points = 0;
    for (FieldOfView* cone : cones) {
        cone->transform().rotate({0, 7, 0});
        cone->DrawFieldOfView();
        cone->FindVisibleTargets();
        points += cone->viewMesh->positions.size();
    }
    return points;
}

void Cones(benchmark::State& state) {
    Log::setEchoToStderr(false);
    World world;
    std::mt19937 rng(11);
    buildYard(world, rng);
    std::uniform_real_distribution<float> pos(-12, 12), turn(0, 360);
    std::vector<FieldOfView*> cones;
    for (int i = 0; i < state.range(0); ++i)
        cones.push_back(addCone(world, {pos(rng), 0, pos(rng)}, turn(rng)));
    world.step(1.0f / 60);  // first frames: the meshes are made
    size_t points = 0;
    for (auto _ : state) {
        points += coneFrame(cones);
        benchmark::ClobberMemory();
    }
    state.counters["outline_points"] = benchmark::Counter(
        static_cast<double>(points) / static_cast<double>(state.iterations() * cones.size()));
}
BENCHMARK(Cones)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void useShippedAssets() {
    Log::setEchoToStderr(false);
    Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
    Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
    ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml");
}

// A frame of the level in play: the player standing, the guard patrolling with
// its cone, the pick-ups turning, the panels up (headless: nothing is drawn).
void Level2Frame(benchmark::State& state) {
    useShippedAssets();
    World world;
    SceneLoader::install(world);
    if (!world.loadSceneNow("Level2")) {
        state.SkipWithError("Level2 did not load");
        return;
    }
    for (int i = 0; i < 10; ++i) world.step(1.0f / 60);
    if (GameManager* gm = GameManager::Instance.get()) gm->GameType = E_GameType::Starting;
    for (int i = 0; i < 180; ++i) world.step(1.0f / 60);  // past the first patrol points
    for (auto _ : state) world.step(1.0f / 60);
}
BENCHMARK(Level2Frame)->Unit(benchmark::kMicrosecond);

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;  // 4 KiB pages
}

// Bytes the program holds from the allocator now (glibc's count of blocks in use).
double heapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

// The memory a retry costs: after ten reloads to settle, `range(0)` more (a
// leak grows with the count; what the allocator keeps does not).
void Level2Reloads(benchmark::State& state) {
    useShippedAssets();
    World world;
    SceneLoader::install(world);
    long before = 0, after = 0;
    double heapBefore = 0, heapAfter = 0;
    size_t rootsBefore = 0, rootsAfter = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10 + state.range(0); ++i) {
            if (i == 10) {
                before = residentKb();
                heapBefore = heapInUse();
                rootsBefore = world.roots().size();
            }
            if (!world.loadSceneNow("Level2")) {
                state.SkipWithError("Level2 did not load");
                return;
            }
            for (int f = 0; f < 5; ++f) world.step(1.0f / 60);
        }
        after = residentKb();
        heapAfter = heapInUse();
        rootsAfter = world.roots().size();
    }
    state.counters["rss_growth_kb"] = static_cast<double>(after - before);
    state.counters["heap_growth_bytes"] = heapAfter - heapBefore;
    state.counters["root_entities_growth"] =
        static_cast<double>(rootsAfter) - static_cast<double>(rootsBefore);
}
BENCHMARK(Level2Reloads)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
