#pragma once
// Small readers shared by the clip and controller loaders: each reads one value of
// a YAML map and reports a problem to the parse context ("file:line: ...") instead
// of throwing, so one bad entry never stops the rest of the file from being checked.
#include <yaml-cpp/yaml.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "engine/data/ParseContext.h"
#include "engine/math/Vec3.h"

namespace engine {

class AnimYaml {
  public:
    // Reports every key of `map` that is not in `allowed`. False if there was one.
    static bool checkKeys(const YAML::Node& map, std::initializer_list<const char*> allowed,
                          ParseContext& ctx, const std::string& what);
    // Reports a node that is not a map; true when it is one.
    static bool expectMap(const YAML::Node& node, ParseContext& ctx, const std::string& what);
    // Absent sequences read as empty; anything else that is not a list is reported.
    static bool expectList(const YAML::Node& node, ParseContext& ctx, const std::string& what);

    // Each reads `map[key]`: nullopt when absent (no report) or wrong (reported).
    static std::optional<float> number(const YAML::Node& map, const char* key, ParseContext& ctx);
    static std::optional<int> integer(const YAML::Node& map, const char* key, ParseContext& ctx);
    static std::optional<bool> boolean(const YAML::Node& map, const char* key, ParseContext& ctx);
    static std::optional<std::string> text(const YAML::Node& map, const char* key,
                                           ParseContext& ctx);
    static std::optional<Vec3> vec3(const YAML::Node& map, const char* key, ParseContext& ctx);

    // A number of seconds for messages: "1.2", not "1.200000".
    static std::string seconds(float value);

    // The line of `map[key]` (or of the map itself when the key is absent).
    static int lineOf(const YAML::Node& map, const char* key);
};

}  // namespace engine
