#pragma once
// An ease as a field of a component: level data and the driver write its name
// ("OutQuad", "InBack", ...; any letter case), the driver reads the name back.
// A component with an ease field includes this header in its .cpp, before its
// type record.
#include "engine/math/Ease.h"
#include "engine/reflection/FieldTraits.h"

namespace engine {

template <>
struct FieldTraits<Ease> {
    static std::string kind() { return "ease"; }
    static std::optional<ApplyFn<Ease>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (n.IsScalar())
            if (auto e = easeFromName(n.Scalar())) return assign(*e);
        ctx.error(n, "expected the name of an ease (Linear, OutQuad, InBack, ...), found " +
                         YamlRead::describe(n));
        return std::nullopt;
    }
    static nlohmann::json toJson(Ease e) { return std::string(easeName(e)); }
    static std::string fromJson(const nlohmann::json& j, Ease& out, World&) {
        if (j.is_string())
            if (auto e = easeFromName(j.get<std::string>())) {
                out = *e;
                return {};
            }
        return "expected the name of an ease";
    }
};

}  // namespace engine
