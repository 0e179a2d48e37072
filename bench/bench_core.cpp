// Costs of the engine core: one frame of many updating behaviours, resuming many
// waiting Routines, and loading a large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Behaviour.h"
#include "engine/services/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
  public:
    float angle = 0;
    // The work is a single addition, so the measured frame is nearly all the engine's own cost of
    // reaching 10,000 behaviours.
    void Update() override { angle += 1.0f; }
};

class Waiter : public Behaviour {
  public:
    long resumes = 0;
    // Never finishes: it suspends at the co_await and counts once more each time it is resumed.
    // The coroutine uses the Waiter through its this pointer, so the Waiter must outlive it.
    Routine Loop() {
        for (;;) {
            ++resumes;
            co_await NextFrame{};
        }
    }
};

}  // namespace

// Registers the type and its field by name, because the scene written by Load2000EntityScene
// refers to "type: Spinner" and sets "angle" as text.
TIPTOE_TYPE(Spinner) {
    t.base<Behaviour>().field("angle", &Spinner::angle);
}

static void FrameWith10kUpdatingBehaviours(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) world.createEntity("e")->addComponent<Spinner>();
    world.step(0.001f);                       // first frames out of the way
    for (auto _ : state) world.step(0.001f);  // below the fixed step: no fixed updates
}
BENCHMARK(FrameWith10kUpdatingBehaviours)->Unit(benchmark::kMicrosecond);

static void Resume10kWaitingRoutines(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) {
        auto* w = world.createEntity("w")->addComponent<Waiter>();
        // This relies on a disabled behaviour's Routines still being resumed; if they stopped with
        // it, the loop below would time an idle world.
        w->setEnabled(false);  // no updates: the frame is the Routines' cost
        w->startRoutine(w->Loop());
    }
    for (auto _ : state) world.step(0.001f);
}
BENCHMARK(Resume10kWaitingRoutines)->Unit(benchmark::kMicrosecond);

// With cold set, the cache is emptied before each load, inside the timed loop, so the time
// includes reading and parsing; without it, the cache is left alone between loads.
static void Load2000EntityScene(benchmark::State& state, bool cold) {
    Log::setEchoToStderr(false);
    auto root = std::filesystem::temp_directory_path() / "tiptoe-bench-scene";
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "settings.yaml") << "tags: [Untagged]\n";
    {
        // The inner block closes the stream, which flushes the text to disk before the loader
        // opens the file.
        std::ofstream scene(root / "scenes" / "Big.yaml");
        scene << "entities:\n";
        // Each pass writes a tile with one child, so 1000 passes make 2000 entities. Tiles fill
        // rows of 40: tile 85 lands at x = 5, z = 2.
        for (int i = 0; i < 1000; ++i)
            scene << "  - name: Tile" << i << "\n    position: [" << i % 40 << ", 0, " << i / 40
                  << "]\n    components:\n      - type: Spinner\n        angle: " << i
                  << "\n    children:\n      - name: Top\n        position: [0, 1, 0]\n";
    }
    Resources::setAssetsRoot(root);
    ProjectSettings::instance().load((root / "settings.yaml").string());
    World world;
    SceneLoader::install(world);
    for (auto _ : state) {
        if (cold) SceneLoader::clearCache();  // read and check the file again
        if (!world.loadSceneNow("Big")) state.SkipWithError("scene failed to load");
    }
    // Removed only after the loop, since the cold variant goes back to the file on every
    // iteration.
    std::filesystem::remove_all(root);
}
BENCHMARK_CAPTURE(Load2000EntityScene, first_load, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load2000EntityScene, reload, false)->Unit(benchmark::kMillisecond);
