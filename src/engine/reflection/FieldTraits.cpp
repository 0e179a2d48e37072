/*
 * Turns YAML nodes and JSON values into numbers and colours, refusing what does not fit instead of
 * rounding or wrapping it. The readers return nullopt on failure and leave the error text to the
 * FieldTraits code that calls them. Both colour() overloads share fromHex(), so hex text means the
 * same in data files and in driver values.
 */
#include "engine/reflection/FieldTraits.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/EntityPath.h"
#include "engine/data/NumberText.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Entity* findForDriver(World& world, const std::string& path, std::string& error) {
    EntityPath::Found found = EntityPath::resolve(world, path);
    error = found.error;
    return found.entity;
}

// An unregistered type falls back to the compiler's own type name, which may be mangled.
std::string componentNameOf(std::type_index t) {
    const TypeRecord* r = TypeRegistry::instance().find(t);
    return r ? r->name() : std::string(t.name());
}

std::optional<float> YamlRead::number(const YAML::Node& n) {
    if (!n.IsScalar()) return std::nullopt;
    return NumberText::toFloat(n.Scalar());
}

std::optional<int> YamlRead::whole(const YAML::Node& n) {
    if (!n.IsScalar()) return std::nullopt;
    auto v = NumberText::toLong(n.Scalar());
    // Checked before the cast to int, so 3000000000 is refused and not wrapped.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<float> JsonRead::number(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    double v = j.get<double>();
    // Checked as a double, because converting 1e39 to float would be out of range.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

std::optional<int> JsonRead::whole(const nlohmann::json& j) {
    // Unsigned values go first: one above the int64_t maximum would come out wrong if read as
    // signed. A JSON 3.0 is stored as floating point and is refused below.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (!j.is_number_integer()) return std::nullopt;
    auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<std::vector<float>> YamlRead::numbers(const YAML::Node& n, size_t minCount,
                                                    size_t maxCount) {
    if (!n.IsSequence() || n.size() < minCount || n.size() > maxCount) return std::nullopt;
    std::vector<float> out;
    for (const auto& e : n) {
        auto v = number(e);
        // One bad element refuses the whole list.
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

static std::optional<Rgba> fromHex(const std::string& s) {
    // "#rrggbb" has 7 characters, "#rrggbbaa" has 9.
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    // "#ff8000" runs three rounds and gives 1, 0.502 and 0; alpha keeps its preset 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        char* end = nullptr;
        std::string byte = s.substr(1 + i * 2, 2);
        long v = std::strtol(byte.c_str(), &end, 16);
        if (*end) return std::nullopt;
        c[i] = static_cast<float>(v) / 255.0f;
    }
    return Rgba{c[0], c[1], c[2], c[3]};
}

std::optional<Rgba> YamlRead::colour(const YAML::Node& n) {
    if (n.IsScalar()) return fromHex(n.Scalar());
    auto f = numbers(n, 3, 4);
    if (!f) return std::nullopt;
    return Rgba{(*f)[0], (*f)[1], (*f)[2], f->size() == 4 ? (*f)[3] : 1.0f};
}

std::optional<Rgba> YamlRead::colour(const nlohmann::json& j) {
    if (j.is_string()) return fromHex(j.get<std::string>());
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        auto v = JsonRead::number(j[i]);
        if (!v) return std::nullopt;
        c[i] = *v;
    }
    return Rgba{c[0], c[1], c[2], c[3]};
}

std::string YamlRead::describe(const YAML::Node& n) {
    if (!n.IsDefined() || n.IsNull()) return "nothing";
    if (n.IsScalar()) return "\"" + n.Scalar() + "\"";
    if (n.IsSequence()) return "a list of " + std::to_string(n.size());
    if (n.IsMap()) return "a map";
    return "an unknown value";
}

}  // namespace engine
