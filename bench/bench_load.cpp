// Loading hostile scenes: one entity with N copies of a panel component, and one
// parent with N children. The time per copy stays flat as N grows (linear loading);
// the fitted complexity is printed as "BigO".
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneText.h"
#include "engine/data/SpecBuilder.h"
#include "engine/services/Log.h"

using namespace engine;

namespace {

void setUp() {
    Log::setEchoToStderr(false);
    Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
    ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml");
}

void load(benchmark::State& state, const std::string& head, const std::string& line) {
    setUp();
    std::string text = head;
    for (int i = 0; i < state.range(0); ++i) text += line;
    for (auto _ : state) {
        std::string error;
        auto parsed = SceneText::parse(text, "scenes/Bench.yaml", error);
        if (!parsed) state.SkipWithError(error.c_str());
        World world;
        SpecBuilder::buildScene(world, parsed->roots);
        world.step(1.0f / 60);
    }
    state.SetComplexityN(state.range(0));
}

void BM_RepeatedPanelComponents(benchmark::State& state) {
    load(state, "entities:\n  - name: Panel\n    components:\n", "      - {type: TeachPanel}\n");
}
BENCHMARK(BM_RepeatedPanelComponents)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_RepeatedChildren(benchmark::State& state) {
    load(state, "entities:\n  - name: Parent\n    children:\n",
         "      - {name: C, components: [{type: Image}]}\n");
}
BENCHMARK(BM_RepeatedChildren)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
