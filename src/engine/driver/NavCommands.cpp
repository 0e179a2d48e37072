/*
 * Answers `navpath` by asking the world's NavSystem for the corners between two points;
 * addNavCommands makes it known to a driver.
 */
#include "engine/core/World.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/driver/DriverCommands.h"
#include "engine/nav/NavSystem.h"

namespace engine {

namespace {

// `navpath X1 Y1 Z1 X2 Y2 Z2`: the corners of the path between two points.
nlohmann::json navpath(const std::vector<std::string>& args, World& world) {
    if (args.size() != 6) return {{"error", "usage: navpath X1 Y1 Z1 X2 Y2 Z2"}};
    float v[6];
    std::string why;
    // Reading starts at 0 because added commands receive their words without the command name.
    if (!readNumbers(args, 0, 6, v, why)) return {{"error", "navpath: " + why}};
    NavSystem* nav = world.system<NavSystem>();
    // A missing system and a missing mesh answer alike, and pathCorners is reached only with a
    // mesh.
    if (!nav || !nav->hasMesh()) return {{"error", "no navigation mesh in this scene"}};
    auto corners = nav->pathCorners({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
    if (corners.empty()) return {{"error", "navpath: a point is not near the navigation mesh"}};
    nlohmann::json list = nlohmann::json::array();
    for (Vec3 c : corners) list.push_back({c.x, c.y, c.z});
    return {{"corners", list}};
}

}  // namespace

void addNavCommands(AutomationDriver& driver) {
    driver.addCommand("navpath", navpath);
}

}  // namespace engine
