// Template files, through the resource loader, then made into a world once.
#include "FuzzInput.h"
#include "engine/core/World.h"
#include "engine/data/EntityTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::asResource(data, size);
    std::string error;
    auto tmpl = engine::Resources::load<engine::EntityTemplate>("Fuzz/Input", &error);
    if (!tmpl) return 0;
    engine::World world;
    tmpl->instantiate(world, nullptr);
    world.step(1.0f / 30);
    return 0;
}
