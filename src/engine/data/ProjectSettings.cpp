#include "engine/data/ProjectSettings.h"

#include <yaml-cpp/yaml.h>

#include "engine/services/Log.h"
#include "engine/data/NumberText.h"
#include "engine/data/ParseContext.h"

namespace engine {

ProjectSettings& ProjectSettings::instance() {
    static ProjectSettings settings;
    return settings;
}

std::string ProjectSettings::load(const std::string& file) {
    ParseContext ctx(file);
    YAML::Node root;
    try {
        root = YAML::LoadFile(file);
    } catch (const YAML::ParserException& e) {
        return file + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg;
    } catch (const YAML::Exception& e) {
        return file + ": " + e.what();
    }
    if (!root.IsMap()) return file + ":1: expected a map of settings";
    for (const auto& kv : root) {
        const std::string key = kv.first.Scalar();
        const YAML::Node& v = kv.second;
        if (key == "tags" && v.IsSequence()) {
            for (const auto& t : v) tags_.insert(t.Scalar());
        } else if (key == "layers" && v.IsMap()) {
            for (const auto& l : v) {
                auto n = l.first.IsScalar() ? NumberText::toLong(l.first.Scalar()) : std::nullopt;
                if (!n || *n < 0 || *n > 31) {
                    ctx.error(l.first, "layer numbers are 0 to 31");
                    continue;
                }
                layers_[l.second.Scalar()] = int(*n);
            }
        } else if (key == "fixedStep" && v.IsScalar()) {
            auto step = NumberText::toFloat(v.Scalar());
            if (step && *step > 0)
                fixedStep_ = *step;
            else
                ctx.error(v, "fixedStep must be a positive number");
        } else if (key == "startScene" && v.IsScalar()) {
            startScene_ = v.Scalar();
        } else {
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
    for (auto& [n, l] : layers_)
        if (l == layer) return n;
    return std::to_string(layer);
}

unsigned ProjectSettings::layerMask(std::initializer_list<const char*> names) const {
    unsigned mask = 0;
    for (const char* n : names) {
        if (auto l = layer(n))
            mask |= 1u << *l;
        else
            Log::error(std::string("unknown layer name \"") + n + "\"");
    }
    return mask;
}

}  // namespace engine
