#pragma once
// Reads a YAML file, turning syntax errors into "file:line: message".
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class YamlFile {
  public:
    static std::optional<YAML::Node> read(const std::filesystem::path& file,
                                          const std::string& shownName, std::string& error);
};

}  // namespace engine
