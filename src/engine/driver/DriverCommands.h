#pragma once
// Commands of the automation driver that engine services provide themselves
// ("rect", "project", "navpath", "screenshot"). A service registers its command
// once at start-up; the driver looks commands up by their first word.
// A handler answers a JSON object; {"error": "..."} for bad arguments.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class World;

using DriverCommand =
    std::function<nlohmann::json(const std::vector<std::string>& args, World& world)>;

class DriverCommands {
  public:
    static void add(const std::string& name, DriverCommand command) {
        all()[name] = std::move(command);
    }
    static const DriverCommand* find(const std::string& name) {
        auto it = all().find(name);
        return it == all().end() ? nullptr : &it->second;
    }

  private:
    static std::map<std::string, DriverCommand>& all() {
        static std::map<std::string, DriverCommand> commands;
        return commands;
    }
};

}  // namespace engine
