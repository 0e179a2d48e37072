#include "engine/core/World.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/driver/DriverCommands.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// `screenshot FILE`: the last drawn frame as a PNG (windowed runs only).
nlohmann::json screenshot(const std::vector<std::string>& args, World& world) {
    if (args.size() != 1) return {{"error", "usage: screenshot FILE"}};
    Renderer* r = world.system<Renderer>();
    if (!r || !r->hasFrame() || !GlContext::current())
        return {{"error", "screenshot needs a window; this run has none"}};
    std::string error;
    if (!r->saveScreenshot(args[0], error)) return {{"error", error}};
    return {{"saved", args[0]}};
}

// `project X Y Z`: the main camera's screen point of a world position.
nlohmann::json project(const std::vector<std::string>& args, World& world) {
    if (args.size() != 3) return {{"error", "usage: project X Y Z"}};
    float v[3];
    std::string why;
    if (!readNumbers(args, 0, 3, v, why)) return {{"error", "project: " + why}};
    Renderer* r = world.system<Renderer>();
    Camera* cam = r ? r->mainCamera() : nullptr;
    if (!cam) return {{"error", "no camera"}};
    Vec3 p = cam->WorldToScreenPoint({v[0], v[1], v[2]});
    return {{"x", p.x}, {"y", p.y}, {"z", p.z}};
}

}  // namespace

void addRenderCommands(AutomationDriver& driver) {
    driver.addCommand("screenshot", screenshot);
    driver.addCommand("project", project);
}

}  // namespace engine
