/*
 * Turns YAML or JSON values into a layer mask, either from a number taken as the bits or from a
 * list of names looked up in the project settings. YAML faults go to the parse context, JSON
 * faults come back as the returned string, where empty means success.
 */
#include "engine/physics/LayerMask.h"

#include "engine/data/ProjectSettings.h"

namespace engine {

namespace {
const char* kExpected = "expected a list of layer names or a number";
}  // namespace

std::optional<ApplyFn<LayerMask>> FieldTraits<LayerMask>::parse(const YAML::Node& n,
                                                                ParseContext& ctx) {
    if (n.IsScalar()) {
        uint32_t bits;
        // A scalar that does not decode as a 32-bit unsigned number, such as a lone layer name,
        // falls through to the error at the end.
        if (YAML::convert<uint32_t>::decode(n, bits)) return assign(LayerMask(bits));
    } else if (n.IsSequence()) {
        const ProjectSettings& settings = ProjectSettings::instance();
        uint32_t bits = 0;
        bool ok = true;
        for (const YAML::Node& item : n) {
            auto layer = item.IsScalar() ? settings.layer(item.Scalar()) : std::nullopt;
            if (!layer) {
                ctx.error(item, "unknown layer " + YamlRead::describe(item));
                ok = false;
                // Carries on so that one parse reports every unknown name; `ok` then rejects the
                // whole list.
                continue;
            }
            // Layers 1 and 3 give 2 | 8 = 10; a repeated name changes nothing, and an empty list
            // gives 0.
            bits |= 1u << *layer;
        }
        if (!ok) return std::nullopt;
        return assign(LayerMask(bits));
    }
    ctx.error(n, std::string(kExpected) + ", found " + YamlRead::describe(n));
    return std::nullopt;
}

std::string FieldTraits<LayerMask>::fromJson(const nlohmann::json& j, LayerMask& out, World&) {
    if (j.is_number_unsigned()) {
        out = LayerMask(j.get<uint32_t>());
        return {};
    }
    if (!j.is_array()) return kExpected;
    uint32_t bits = 0;
    for (const auto& item : j) {
        auto layer = item.is_string() ? ProjectSettings::instance().layer(item.get<std::string>())
                                      : std::nullopt;
        // Stops at the first bad name, with `out` still untouched because it is written only after
        // the loop.
        if (!layer) return "unknown layer " + item.dump();
        bits |= 1u << *layer;
    }
    out = LayerMask(bits);
    return {};
}

}  // namespace engine
