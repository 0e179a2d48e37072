#pragma once
// A layer mask as a field of a component (bit k = layer k), so level data can write it
// as a list of layer names from the project settings, `[JumpWall, Crawling]`, or as a
// number. Unknown names are errors naming the file and line. Converts to uint32_t for
// the queries in Physics.h.
#include <cstdint>

#include "engine/reflection/FieldTraits.h"

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}  // NOLINT: masks are numbers too
    constexpr operator uint32_t() const { return value; }
    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && (value >> layer) & 1u;
    }
};

template <>
struct FieldTraits<LayerMask> {
    static std::string kind() { return "layer mask"; }
    static std::optional<ApplyFn<LayerMask>> parse(const YAML::Node& n, ParseContext& ctx);
    static nlohmann::json toJson(LayerMask m) { return m.value; }
    static std::string fromJson(const nlohmann::json& j, LayerMask& out, World&);
};

}  // namespace engine
