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
    // The file's bytes; nullopt with "name: cannot be opened".
    static std::optional<std::string> readText(const std::filesystem::path& file,
                                               const std::string& shownName, std::string& error);
    // Parses text read from the file shown as `shownName`.
    static std::optional<YAML::Node> parse(const std::string& text, const std::string& shownName,
                                           std::string& error);
};

}  // namespace engine
