#pragma once
// Reads a YAML file, turning syntax errors into "file:line: message".
#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class YamlFile {
  public:
    // The values aliases may add to what a file writes out: a few hundred bytes of
    // nested aliases would otherwise stand for millions of entities.
    static constexpr std::uint64_t kMaxAliasValues = 100000;
    // Lists and maps within each other: deeper, the readers would run out of stack.
    static constexpr size_t kMaxDepth = 200;

    static std::optional<YAML::Node> read(const std::filesystem::path& file,
                                          const std::string& shownName, std::string& error);
    // The file's bytes; nullopt with "name: cannot be read (why)", also for anything
    // but a regular file (a pipe or a device would block or never end).
    static std::optional<std::string> readText(const std::filesystem::path& file,
                                               const std::string& shownName, std::string& error);
    // Parses text read from the file shown as `shownName`.
    static std::optional<YAML::Node> parse(const std::string& text, const std::string& shownName,
                                           std::string& error);
    // "file:line: ..." when the text's aliases add more than kMaxAliasValues values
    // (the line of the alias that goes past it), when an alias stands inside the
    // value it names, or past kMaxDepth nested lists and maps; "" otherwise, also for
    // bad syntax.
    static std::string checkStructure(const std::string& text, const std::string& shownName);
};

}  // namespace engine
