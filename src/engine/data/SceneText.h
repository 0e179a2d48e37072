#pragma once
// Parses and checks the text of a scene file: optional `settings` and the list
// of `entities`. A long entity list of plain block YAML is read in pieces on
// several threads; the result and the first error (file and line) are the same
// as reading it in one go, which is what happens whenever splitting is not safe.
#include <yaml-cpp/yaml.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/data/EntitySpec.h"

namespace engine {

class ParseContext;

class SceneText {
  public:
    struct Parsed {
        std::vector<EntitySpec> roots;
        YAML::Node settings;  // with its line marks, for the readers' messages
    };
    enum class Reading { Serial, Split };

    // nullopt with `error` ("file:line: ...") on failure; `shownName` names the file.
    static std::optional<Parsed> parse(const std::string& text, const std::string& shownName,
                                       std::string& error, Reading how = Reading::Split);

    // Lists shorter than this are read in one go: threads would cost more than they save.
    static constexpr size_t kMinSplitEntities = 128;

  private:
    static std::optional<Parsed> parseSerial(const std::string& text, const std::string& shownName,
                                             std::string& error);
    // False when the text cannot be split safely (or a piece does not parse on
    // its own); the caller then reads it serially, which reports any syntax error.
    static bool parseSplit(const std::string& text, const std::string& shownName,
                           std::string& error, std::optional<Parsed>& result);
    static void checkTopKeys(const YAML::Node& doc, ParseContext& ctx);
    static std::optional<Parsed> finish(ParseContext& ctx, Parsed parsed, const YAML::Node& doc,
                                        std::string& error);
};

}  // namespace engine
