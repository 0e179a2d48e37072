#pragma once
// Driver commands that engine services answer: "navpath" (NavCommands.cpp),
// "screenshot" and "project" (RenderCommands.cpp), "rect" (CanvasCommands.cpp).
// The program adds them to its driver at start-up; a driver without them says
// the command is not available in this build. A handler gets the words after
// the command's name and answers a JSON object, {"error": "..."} for bad ones.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class AutomationDriver;
class World;

using DriverCommand =
    std::function<nlohmann::json(const std::vector<std::string>& args, World& world)>;

void addNavCommands(AutomationDriver& driver);
void addRenderCommands(AutomationDriver& driver);
void addCanvasCommands(AutomationDriver& driver);

// Reads `count` finite numbers from args[from...] into `out`; false with `why`
// (e.g. "\"x\" is not a number") at the first that is none.
bool readNumbers(const std::vector<std::string>& args, size_t from, size_t count, float* out,
                 std::string& why);

}  // namespace engine
