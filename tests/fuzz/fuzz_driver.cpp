// Automation lines: a script of up to 64 lines, each answered by the driver over a
// shipped level, as `tiptoe --script` would. Every line must answer one JSON line
// and nothing may crash. Frames are budgeted per input (the stop condition ends a
// long `step` or `until` early), so large counts cost no more than small ones.
#include <cstdio>
#include <sstream>

#include "FuzzInput.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/driver/DriverCommands.h"

namespace {

constexpr int kMaxLines = 64;
constexpr long kFrameBudget = 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    engine::World world;
    engine::SceneLoader::install(world);
    std::string error;
    if (!world.loadSceneNow("Level1", &error)) {  // the shipped level must load
        std::fprintf(stderr, "Level1: %s\n", error.c_str());
        __builtin_trap();
    }
    long frames = 0;
    engine::AutomationDriver driver(world, [&] {
        world.step(1.0f / 60);
        ++frames;
    });
    engine::addNavCommands(driver);
    engine::addRenderCommands(driver);
    engine::addCanvasCommands(driver);
    driver.setStopCondition([&] { return frames >= kFrameBudget; });
    std::istringstream script(fuzz::text(data, size));
    std::string line;
    for (int n = 0; n < kMaxLines && std::getline(script, line); ++n) {
        const std::string answer = driver.answer(line);
        // One answer line per command line, always a JSON value.
        if (answer.empty() || answer.find('\n') != std::string::npos) __builtin_trap();
        if (nlohmann::json::parse(answer, nullptr, false).is_discarded()) __builtin_trap();
        if (driver.quitRequested()) break;
    }
    return 0;
}
