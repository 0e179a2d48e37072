/*
 * Helpers that read typed values out of YAML maps and report what does not fit to a ParseContext.
 * The value readers return nothing both for an absent key and for a wrong value, but only the
 * wrong value is reported, so a caller that must tell them apart has to look at the context. The
 * map and list checks return whether reading may go on.
 */
#include "engine/anim/AnimYaml.h"

#include <sstream>

#include "engine/reflection/FieldTraits.h"

namespace engine {

bool AnimYaml::checkKeys(const YAML::Node& map, std::initializer_list<const char*> allowed,
                         ParseContext& ctx, const std::string& what) {
    // Anything but a map passes here without a report; expectMap is the check that reports it.
    if (!map.IsMap()) return true;
    bool ok = true;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // A key that is itself a list or map becomes an empty text, and so is reported as unknown.
        const std::string key = it->first.IsScalar() ? it->first.Scalar() : std::string();
        bool known = false;
        for (const char* a : allowed)
            if (key == a) known = true;
        if (!known) {
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            ctx.error(it->first,
                      "unknown key \"" + key + "\" in " + what + " (known: " + list + ")");
            // The loop goes on, so one call reports all unknown keys of the map.
            ok = false;
        }
    }
    return ok;
}

bool AnimYaml::expectMap(const YAML::Node& node, ParseContext& ctx, const std::string& what) {
    if (node.IsMap()) return true;
    ctx.error(node, what + " must be a map, found " + YamlRead::describe(node));
    return false;
}

bool AnimYaml::expectList(const YAML::Node& node, ParseContext& ctx, const std::string& what) {
    // A missing or empty value counts as an empty list, whereas expectMap turns an empty value
    // down.
    if (!node.IsDefined() || node.IsNull() || node.IsSequence()) return true;
    ctx.error(node, what + " must be a list, found " + YamlRead::describe(node));
    return false;
}

std::optional<float> AnimYaml::number(const YAML::Node& map, const char* key, ParseContext& ctx) {
    YAML::Node n = map[key];
    if (!n) return std::nullopt;
    if (auto v = YamlRead::number(n)) return v;
    ctx.error(n, std::string("\"") + key + "\" must be a number, found " + YamlRead::describe(n));
    return std::nullopt;
}

std::optional<int> AnimYaml::integer(const YAML::Node& map, const char* key, ParseContext& ctx) {
    YAML::Node n = map[key];
    if (!n) return std::nullopt;
    if (auto v = YamlRead::whole(n)) return v;
    ctx.error(
        n, std::string("\"") + key + "\" must be a whole number, found " + YamlRead::describe(n));
    return std::nullopt;
}

std::optional<bool> AnimYaml::boolean(const YAML::Node& map, const char* key, ParseContext& ctx) {
    YAML::Node n = map[key];
    if (!n) return std::nullopt;
    bool v;
    // decode returns false instead of throwing; yaml-cpp also takes words such as "yes" and "off"
    // as booleans.
    if (n.IsScalar() && YAML::convert<bool>::decode(n, v)) return v;
    ctx.error(n,
              std::string("\"") + key + "\" must be true or false, found " + YamlRead::describe(n));
    return std::nullopt;
}

std::optional<std::string> AnimYaml::text(const YAML::Node& map, const char* key,
                                          ParseContext& ctx) {
    YAML::Node n = map[key];
    if (!n) return std::nullopt;
    // A key with nothing after it gives an empty text, unlike an absent key, which gives no value.
    if (n.IsNull()) return std::string();
    if (n.IsScalar()) return n.Scalar();
    ctx.error(n, std::string("\"") + key + "\" must be a text, found " + YamlRead::describe(n));
    return std::nullopt;
}

std::optional<Vec3> AnimYaml::vec3(const YAML::Node& map, const char* key, ParseContext& ctx) {
    YAML::Node n = map[key];
    if (!n) return std::nullopt;
    if (auto f = YamlRead::numbers(n, 3, 3)) return Vec3{(*f)[0], (*f)[1], (*f)[2]};
    ctx.error(n, std::string("\"") + key + "\" must be a list of 3 numbers, found " +
                     YamlRead::describe(n));
    return std::nullopt;
}

std::string AnimYaml::seconds(float value) {
    std::ostringstream out;
    // Stream formatting drops trailing zeros: 0.5 becomes "0.5", where std::to_string would give
    // "0.500000".
    out << value;
    return out.str();
}

int AnimYaml::lineOf(const YAML::Node& map, const char* key) {
    YAML::Node n = map[key];
    int line = n ? ParseContext::lineOf(n) : 0;
    // Falls back to the line of the map when the key is absent or its own line comes back as 0.
    return line ? line : ParseContext::lineOf(map);
}

}  // namespace engine
