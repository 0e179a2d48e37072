#pragma once
// Reads a YAML file, turning syntax errors into "file:line: message".
#include <filesystem>
#include <optional>
#include <string>

#include <yaml-cpp/yaml.h>

namespace engine {

class YamlFile {
public:
    static std::optional<YAML::Node> read(const std::filesystem::path& file, const std::string& shownName,
                                          std::string& error);
};

}  // namespace engine
