#pragma once
// Scenes by name from assets/scenes/<name>.yaml. A scene file holds optional
// `settings` (read by the renderer) and the list of `entities`.
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/EntitySpec.h"

namespace engine {

class World;

class SceneLoader {
  public:
    // Makes `world` load its scenes from the assets folder.
    static void install(World& world);
    static bool exists(const std::string& name);
    static std::filesystem::path fileOf(const std::string& name);
    // Parses and checks a scene file; nullopt with `error` ("file:line: ...") on failure.
    static std::optional<std::vector<EntitySpec>> parse(const std::string& name,
                                                        std::string& error);
    // As parse, but reuses the last result while the file is unchanged.
    static std::shared_ptr<const std::vector<EntitySpec>> parseCached(const std::string& name,
                                                                      std::string& error);
    static void clearCache();
    // The `settings` map of the last loaded scene of that name (empty if none).
    static YAML::Node settings(const std::string& name);
    // Scene names are plain names: no path separators or "..".
    static bool validName(const std::string& name);
};

}  // namespace engine
