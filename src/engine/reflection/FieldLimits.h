#pragma once
// The values a field may hold, checked once its value has been read (from a data
// file or a driver `set`): a number within the range its type record declares
// (`.field("count", &X::count).range(0, 10000)`; for a vector or a list, each of its
// numbers), and an enumeration value that has a name.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/reflection/EnumNames.h"

namespace engine {

struct ValueRange {
    double min, max;
};

namespace limits_detail {
inline std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, std::floor(v) == v && std::fabs(v) < 1e15 ? "%.0f" : "%.9g", v);
    return buf;
}
inline std::string outOfRange(double v, const ValueRange& r, bool whole) {
    return std::string(whole ? "expected a whole number" : "expected a number") + " from " +
           number(r.min) + " to " + number(r.max) + ", found " + number(v);
}
// NaN is outside every range.
inline bool within(double v, const ValueRange& r) {
    return v >= r.min && v <= r.max;
}
}  // namespace limits_detail

// `checked`: the kind of value has limits to check; check() gives an error text or "".
template <typename F, typename Enable = void>
struct FieldLimits {
    static constexpr bool checked = false;
};

template <typename F>
struct FieldLimits<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
    static constexpr bool checked = true;
    static std::string check(F v, const std::optional<ValueRange>& r) {
        if (!r || limits_detail::within(double(v), *r)) return {};
        return limits_detail::outOfRange(double(v), *r, std::is_integral_v<F>);
    }
};

template <typename E>
struct FieldLimits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool checked = true;
    static std::string check(E v, const std::optional<ValueRange>& r) {
        const auto n = static_cast<long long>(v);
        if constexpr (HasEnumNames<E>::value) {
            const auto& names = EnumNames<E>::names;
            if (n >= 0 && n < static_cast<long long>(names.size())) return {};
            std::string list;
            for (std::string_view name : names)
                list += (list.empty() ? "" : ", ") + std::string(name);
            return "expected one of " + list + " (or 0 to " + std::to_string(names.size() - 1) +
                   "), found " + std::to_string(n);
        } else {
            if (!r || limits_detail::within(double(n), *r)) return {};
            return limits_detail::outOfRange(double(n), *r, true);
        }
    }
};

template <typename V>
struct FieldLimits<V, std::enable_if_t<std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3>>> {
    static constexpr bool checked = true;
    static std::string check(const V& v, const std::optional<ValueRange>& r) {
        if (!r) return {};
        const float* p = &v.x;
        for (size_t i = 0; i < sizeof(V) / sizeof(float); ++i)
            if (!limits_detail::within(p[i], *r)) return limits_detail::outOfRange(p[i], *r, false);
        return {};
    }
};

template <typename X>
struct FieldLimits<std::vector<X>, std::enable_if_t<FieldLimits<X>::checked>> {
    static constexpr bool checked = true;
    static std::string check(const std::vector<X>& v, const std::optional<ValueRange>& r) {
        for (const X& x : v)
            if (auto err = FieldLimits<X>::check(x, r); !err.empty()) return err;
        return {};
    }
};

}  // namespace engine
