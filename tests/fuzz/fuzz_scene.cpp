// Scene files: read and checked as the loader does, then built into a world that
// runs a few frames, so that values which pass the checks meet the components.
#include "FuzzInput.h"
#include "engine/core/World.h"
#include "engine/data/SceneText.h"
#include "engine/data/SpecBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    std::string error;
    auto parsed = engine::SceneText::parse(fuzz::text(data, size), "scenes/Fuzz.yaml", error);
    if (!parsed) return 0;
    engine::World world;
    engine::SpecBuilder::buildScene(world, parsed->roots);
    for (int i = 0; i < 3; ++i) world.step(1.0f / 30);
    return 0;
}
