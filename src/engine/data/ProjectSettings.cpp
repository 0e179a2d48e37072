/*
 * Reads the settings file into one shared object and answers layer lookups. load returns at once
 * when the file is missing, unreadable or not a map. After that, a bad entry is noted in a
 * ParseContext and skipped while the others are still applied, and the first error is returned.
 * Settings the file does not mention keep their defaults.
 */
#include "engine/data/ProjectSettings.h"

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <system_error>

#include "engine/services/Log.h"
#include "engine/data/NumberText.h"
#include "engine/data/ParseContext.h"
#include "engine/data/YamlFile.h"
#include "engine/reflection/FieldTraits.h"

namespace engine {

ProjectSettings& ProjectSettings::instance() {
    static ProjectSettings settings;
    return settings;
}

std::string ProjectSettings::load(const std::string& file) {
    ParseContext ctx(file);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::u8path(file), ec))
        return file + ": missing (the assets folder needs its settings.yaml)";
    std::string error;
    auto text = YamlFile::readText(std::filesystem::u8path(file), file, error);
    if (!text) return error;
    auto doc = YamlFile::parse(*text, file, error);
    if (!doc) return error;
    const YAML::Node& root = *doc;
    if (!root.IsMap()) return file + ":1: expected a map of settings";
    file_ = file;
    for (const auto& kv : root) {
        const std::string key = kv.first.Scalar();
        const YAML::Node& v = kv.second;
        if (key == "tags" && v.IsSequence()) {
            // Tags are added to the built-in "Untagged", which stays known whatever the file
            // lists.
            for (const auto& t : v) tags_.insert(t.Scalar());
        } else if (key == "layers" && v.IsMap()) {
            for (const auto& l : v) {
                auto n = l.first.IsScalar() ? NumberText::toLong(l.first.Scalar()) : std::nullopt;
                // The limit keeps the shift in layerMask valid: 1u has 32 bits, so 31 is the
                // highest shift allowed.
                if (!n || *n < 0 || *n > 31) {
                    ctx.error(l.first, "layer numbers are 0 to 31");
                    continue;
                }
                layers_[l.second.Scalar()] = int(*n);
            }
        } else if (key == "fixedStep" && v.IsScalar()) {
            // Far below a millisecond a frame never ends; far above, nothing moves smoothly.
            auto step = NumberText::toFloat(v.Scalar());
            // Both bounds are accepted. A refused step leaves fixedStep_ as it was.
            if (!step || !(*step >= kMinFixedStep) || !(*step <= kMaxFixedStep))
                ctx.error(v, "fixedStep must be a number of seconds from 0.001 to 0.1, found " +
                                 YamlRead::describe(v));
            else
                fixedStep_ = *step;
        } else if (key == "startScene" && v.IsScalar()) {
            startScene_ = v.Scalar();
            startSceneLine_ = ParseContext::lineOf(v);
        } else {
            // Known keys with the wrong shape end up here too, such as a "tags" entry that is not
            // a list.
            ctx.error(kv.first, "unknown or malformed setting \"" + key + "\"");
        }
    }
    return ctx.firstError();
}

std::optional<int> ProjectSettings::layer(const std::string& name) const {
    auto it = layers_.find(name);
    if (it == layers_.end()) return std::nullopt;
    return it->second;
}

std::string ProjectSettings::layerName(int layer) const {
    // The map is ordered by name, so if two names share a number, the alphabetically first is
    // returned. A layer with no name gives its number as text, 7 as "7".
    for (auto& [n, l] : layers_)
        if (l == layer) return n;
    return std::to_string(layer);
}

unsigned ProjectSettings::layerMask(std::initializer_list<const char*> names) const {
    unsigned mask = 0;
    for (const char* n : names) {
        // Each name sets one bit: layers 0 and 3 give 1 | 8 = 9. If no name is known, the mask is
        // 0.
        if (auto l = layer(n))
            mask |= 1u << *l;
        else
            Log::error(std::string("unknown layer name \"") + n + "\"");
    }
    return mask;
}

}  // namespace engine
