/*
 * Gives each supported field type the same four functions: a kind name, parse() for data files,
 * and toJson() and fromJson() for the driver. Reading a file takes two steps: parse() checks the
 * node, reports problems to the ParseContext and returns an ApplyFn, which writes the field later,
 * when a BuildScope can resolve entity paths. A driver value is written at once; fromJson()
 * returns an error text, or "" on success, and leaves the field unchanged on failure. Lists, Quat
 * and the vectors build on the simpler readers, so a change there reaches them too.
 */
#pragma once
// How each kind of field value is read from data files and read / written by the
// automation driver. Supported: bool, int, float, string, Vec2, Vec3, Quat
// (Euler degrees), Rgba, enums, references to entities and components, assets
// and lists of any of these.
#include <yaml-cpp/yaml.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/BuildScope.h"
#include "engine/data/NumberText.h"
#include "engine/core/Entity.h"
#include "engine/reflection/EnumNames.h"
#include "engine/data/ParseContext.h"
#include "engine/math/Quat.h"
#include "engine/core/Ref.h"
#include "engine/data/Resources.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class World;
// The entity a driver value names (an EntityPath); null with `error` set otherwise.
Entity* findForDriver(World& world, const std::string& path, std::string& error);
std::string componentNameOf(std::type_index t);

// The second half of parse(): a checked value waiting for its field. Plain values ignore the
// scope; references use it to find their entity, and lists pass it on to their items.
template <typename T>
using ApplyFn = std::function<void(T&, const BuildScope&)>;

// Reads plain scalars and fixed-size numeric lists.
struct YamlRead {
    // Returns nullopt both for a node that is no scalar and for text that gives no usable number;
    // the caller words the error.
    static std::optional<float> number(const YAML::Node& n);
    static std::optional<int> whole(const YAML::Node& n);
    // Both bounds are inclusive, so passing N twice asks for exactly N numbers.
    static std::optional<std::vector<float>> numbers(const YAML::Node& n, size_t minCount,
                                                     size_t maxCount);
    // Takes hex text or a list of 3 or 4 numbers; a missing alpha becomes 1.
    static std::optional<Rgba> colour(const YAML::Node& n);
    // The JSON overload sits here, beside the YAML one, and follows the same rules.
    static std::optional<Rgba> colour(const nlohmann::json& j);
    // Describes the node for the "found ..." part of an error, for example "a list of 2".
    static std::string describe(const YAML::Node& n);
};

// Reads numbers from driver values: a float field takes only finite numbers
// within its range, an int field only whole numbers that fit.
struct JsonRead {
    // The value is tested as a double before narrowing, so one beyond the float range gives
    // nullopt and not infinity.
    static std::optional<float> number(const nlohmann::json& j);
    static std::optional<int> whole(const nlohmann::json& j);
};

// Wraps a value that needs no scope. The field gets a copy and the stored value stays as it was,
// so one ApplyFn can fill several fields.
template <typename T>
ApplyFn<T> assign(T value) {
    return [v = std::move(value)](T& field, const BuildScope&) { field = v; };
}

// Left undefined on purpose: a field of an unsupported type fails to compile. The Enable parameter
// lets one specialisation cover a whole family, such as all enums or all components.
template <typename T, typename Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static std::string kind() { return "bool"; }
    static std::optional<ApplyFn<bool>> parse(const YAML::Node& n, ParseContext& ctx) {
        bool v;
        // yaml-cpp's conversion also takes words such as yes, no, on and off, while fromJson()
        // takes only JSON booleans.
        if (n.IsScalar() && YAML::convert<bool>::decode(n, v)) return assign(v);
        ctx.error(n, "expected true or false, found " + YamlRead::describe(n));
        return std::nullopt;
    }
    static nlohmann::json toJson(bool v) { return v; }
    static std::string fromJson(const nlohmann::json& j, bool& out, World&) {
        if (!j.is_boolean()) return "expected true or false";
        out = j.get<bool>();
        return {};
    }
};

template <>
struct FieldTraits<int> {
    static std::string kind() { return "int"; }
    static std::optional<ApplyFn<int>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (auto v = YamlRead::whole(n)) return assign(*v);
        ctx.error(n, "expected a whole number, found " + YamlRead::describe(n));
        return std::nullopt;
    }
    static nlohmann::json toJson(int v) { return v; }
    static std::string fromJson(const nlohmann::json& j, int& out, World&) {
        auto v = JsonRead::whole(j);
        // Tells two failures apart: 3.5 is not whole, while 3000000000 is whole but too large for
        // an int.
        if (!v) return j.is_number_integer() ? "expected a whole number that fits an int"
                                             : "expected a whole number";
        out = *v;
        return {};
    }
};

template <>
struct FieldTraits<float> {
    static std::string kind() { return "float"; }
    static std::optional<ApplyFn<float>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (auto v = YamlRead::number(n)) return assign(*v);
        // number() gives the same nullopt for plain text and for a number that is too large, so
        // the scalar is looked at again, just to choose the message.
        bool tooFar = n.IsScalar() && NumberText::beyondFloat(n.Scalar());
        ctx.error(n, std::string(tooFar ? "expected a finite number within the float range"
                                        : "expected a number") +
                         ", found " + YamlRead::describe(n));
        return std::nullopt;
    }
    static nlohmann::json toJson(float v) { return v; }
    static std::string fromJson(const nlohmann::json& j, float& out, World&) {
        auto v = JsonRead::number(j);
        // Here 1e39 gets the range message and a JSON string the plain one.
        if (!v) return j.is_number() ? "expected a finite number within the float range"
                                     : "expected a number";
        out = *v;
        return {};
    }
};

template <>
struct FieldTraits<std::string> {
    static std::string kind() { return "string"; }
    static std::optional<ApplyFn<std::string>> parse(const YAML::Node& n, ParseContext& ctx) {
        // The scalar's text is taken as written, so an unquoted 42 gives "42". A null node is not
        // a scalar and is refused.
        if (n.IsScalar()) return assign(n.Scalar());
        ctx.error(n, "expected a text, found " + YamlRead::describe(n));
        return std::nullopt;
    }
    static nlohmann::json toJson(const std::string& v) { return v; }
    static std::string fromJson(const nlohmann::json& j, std::string& out, World&) {
        if (!j.is_string()) return "expected a text";
        out = j.get<std::string>();
        return {};
    }
};

// Shared by Vec2 and Vec3. V must hold its N floats in a row starting at x, because make() and
// toJson() step through them from &v.x; a member placed between them would shift the values.
template <typename V, size_t N>
struct VectorFieldTraits {
    static std::string kind() { return "vec" + std::to_string(N); }
    // Needs at least N entries in f; parse() and fromJson() both check the count first.
    static V make(const std::vector<float>& f) {
        V v{};
        float* p = &v.x;
        for (size_t i = 0; i < N; ++i) p[i] = f[i];
        return v;
    }
    static std::optional<ApplyFn<V>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (auto f = YamlRead::numbers(n, N, N)) return assign(make(*f));
        ctx.error(n, "expected a list of " + std::to_string(N) + " numbers, found " +
                         YamlRead::describe(n));
        return std::nullopt;
    }
    static nlohmann::json toJson(const V& v) {
        const float* p = &v.x;
        return nlohmann::json(std::vector<float>(p, p + N));
    }
    static std::string fromJson(const nlohmann::json& j, V& out, World&) {
        // The length is compared before the elements are read, so [1, 2] for a vec3 gets the
        // message about the list, and [1, 2, "a"] the one about finite numbers.
        if (!j.is_array() || j.size() != N)
            return "expected a list of " + std::to_string(N) + " numbers";
        std::vector<float> f;
        for (auto& e : j) {
            auto v = JsonRead::number(e);
            if (!v) return "expected a list of " + std::to_string(N) + " finite numbers";
            f.push_back(*v);
        }
        out = make(f);
        return {};
    }
};
template <>
struct FieldTraits<Vec2> : VectorFieldTraits<Vec2, 2> {};
template <>
struct FieldTraits<Vec3> : VectorFieldTraits<Vec3, 3> {};

// Files and the driver give three angles while the field holds a quaternion. Several sets of
// angles can mean one rotation, so the angles read back can differ from those written: 370 degrees
// may return as 10.
template <>
struct FieldTraits<Quat> {
    static std::string kind() { return "euler"; }
    static std::optional<ApplyFn<Quat>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (auto f = YamlRead::numbers(n, 3, 3))
            return assign(Quat::euler((*f)[0], (*f)[1], (*f)[2]));
        ctx.error(n, "expected Euler angles (a list of 3 numbers), found " + YamlRead::describe(n));
        return std::nullopt;
    }
    static nlohmann::json toJson(const Quat& q) {
        return FieldTraits<Vec3>::toJson(q.eulerAngles());
    }
    static std::string fromJson(const nlohmann::json& j, Quat& out, World& w) {
        Vec3 e;
        auto err = FieldTraits<Vec3>::fromJson(j, e, w);
        // Converted only when all three numbers were read, so an error leaves the old rotation in
        // place.
        if (err.empty()) out = Quat::euler(e);
        return err;
    }
};

template <>
struct FieldTraits<Rgba> {
    static std::string kind() { return "colour"; }
    static std::optional<ApplyFn<Rgba>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (auto c = YamlRead::colour(n)) return assign(*c);
        ctx.error(n, "expected a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\"), found " +
                         YamlRead::describe(n));
        return std::nullopt;
    }
    // Alpha is written out even when it is 1; fromJson() accepts four numbers, so the result can
    // be sent back as it is.
    static nlohmann::json toJson(const Rgba& c) { return {c.r, c.g, c.b, c.a}; }
    static std::string fromJson(const nlohmann::json& j, Rgba& out, World&) {
        auto c = YamlRead::colour(j);
        if (!c) return "expected a colour";
        out = *c;
        return {};
    }
};

// Covers every enum, named or not. Names come from EnumNames when it is specialised for E;
// otherwise values are read and written as numbers.
template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string kind() { return "enum"; }
    // A name's position is its value, so names must be listed from 0 without gaps: with {"Idle",
    // "Patrol"}, "Patrol" gives 1. For an enum without names the loop is compiled out and the
    // result is nullopt.
    static std::optional<E> byName(const std::string& s) {
        if constexpr (HasEnumNames<E>::value) {
            int i = 0;
            for (std::string_view n : EnumNames<E>::names) {
                if (n == s) return static_cast<E>(i);
                ++i;
            }
        }
        return std::nullopt;
    }
    static std::optional<ApplyFn<E>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (n.IsScalar()) {
            // Names are tried before numbers. A number is cast without a look at the names;
            // comparing it with them is the job of FieldLimits<E>::check().
            if (auto e = byName(n.Scalar())) return assign(*e);
            if (auto v = YamlRead::whole(n)) return assign(static_cast<E>(*v));
        }
        ctx.error(n, "expected one of the enumeration's names or a number, found " +
                         YamlRead::describe(n));
        return std::nullopt;
    }
    static nlohmann::json toJson(E v) {
        if constexpr (HasEnumNames<E>::value) {
            // A negative value becomes a huge size_t, fails the size test and is written as a
            // number, as is one past the last name.
            auto i = static_cast<size_t>(v);
            if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
        }
        return static_cast<int>(v);
    }
    static std::string fromJson(const nlohmann::json& j, E& out, World&) {
        if (auto v = JsonRead::whole(j)) {
            out = static_cast<E>(*v);
            return {};
        }
        if (j.is_string())
            if (auto e = byName(j.get<std::string>())) {
                out = *e;
                return {};
            }
        return "expected one of the enumeration's names or a number";
    }
};

// A reference is written as the entity's path in the file: "Player/Body".
inline std::optional<std::string> refPath(const YAML::Node& n) {
    if (n.IsScalar()) return n.Scalar();
    // The longer form, a map such as {ref: Player/Body}, means the same as the bare path.
    if (n.IsMap() && n["ref"] && n["ref"].IsScalar()) return n["ref"].Scalar();
    return std::nullopt;
}

template <>
struct FieldTraits<Ref<Entity>> {
    static std::string kind() { return "entity"; }
    static std::optional<ApplyFn<Ref<Entity>>> parse(const YAML::Node& n, ParseContext& ctx) {
        // An explicit null in the file is a valid empty reference, not an error.
        if (n.IsNull()) return assign(Ref<Entity>{});
        auto path = refPath(n);
        if (!path) {
            ctx.error(n, "expected an entity path, found " + YamlRead::describe(n));
            return std::nullopt;
        }
        // The entity is looked up only when the ApplyFn runs, so the path is handed to the context
        // now, together with the node it came from.
        ctx.requireEntity(*path, n);
        return ApplyFn<Ref<Entity>>(
            [p = *path](Ref<Entity>& f, const BuildScope& s) { f = s.resolve(p); });
    }
    static nlohmann::json toJson(const Ref<Entity>& r) {
        // An empty reference becomes JSON null, which fromJson() turns back into an empty one.
        return r ? nlohmann::json(r->path()) : nlohmann::json();
    }
    static std::string fromJson(const nlohmann::json& j, Ref<Entity>& out, World& w) {
        if (j.is_null()) {
            out = nullptr;
            return {};
        }
        if (!j.is_string()) return "expected an entity path";
        std::string error;
        Entity* e = findForDriver(w, j.get<std::string>(), error);
        // The lookup's own message is passed on, and the field keeps its old reference.
        if (!e) return error;
        out = e;
        return {};
    }
};

// Written and read as the path of the entity that holds the component. The text does not name the
// component: the field's type C decides which one is fetched.
template <typename C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::string kind() { return "component"; }
    static std::optional<ApplyFn<Ref<C>>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (n.IsNull()) return assign(Ref<C>{});
        auto path = refPath(n);
        if (!path) {
            ctx.error(n, "expected an entity path, found " + YamlRead::describe(n));
            return std::nullopt;
        }
        // Besides the path, the context gets the component type the entity has to carry and its
        // name.
        ctx.requireEntity(*path, n, std::type_index(typeid(C)), componentNameOf(typeid(C)));
        return ApplyFn<Ref<C>>([p = *path](Ref<C>& f, const BuildScope& s) {
            Entity* e = s.resolve(p);
            // A path that resolves to nothing leaves the reference null instead of calling
            // getComponent on a null entity.
            f = e ? e->getComponent<C>() : nullptr;
        });
    }
    static nlohmann::json toJson(const Ref<C>& r) {
        return r ? nlohmann::json(r->entity().path()) : nlohmann::json();
    }
    static std::string fromJson(const nlohmann::json& j, Ref<C>& out, World& w) {
        if (j.is_null()) {
            out = nullptr;
            return {};
        }
        if (!j.is_string()) return "expected an entity path";
        std::string error;
        Entity* e = findForDriver(w, j.get<std::string>(), error);
        if (!e) return error;
        C* c = e->getComponent<C>();
        // The entity exists but lacks a C; this gets its own message, apart from an unknown path.
        if (!c)
            return "entity \"" + j.get<std::string>() + "\" has no " + componentNameOf(typeid(C));
        out = c;
        return {};
    }
};

template <typename A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static std::string kind() { return "asset"; }
    static std::optional<ApplyFn<std::shared_ptr<A>>> parse(const YAML::Node& n,
                                                            ParseContext& ctx) {
        if (n.IsNull()) return assign(std::shared_ptr<A>{});
        if (!n.IsScalar()) {
            ctx.error(n, "expected a resource path, found " + YamlRead::describe(n));
            return std::nullopt;
        }
        std::string err;
        // Unlike a reference, an asset is loaded during parsing, so a failed load is reported at
        // the node that names it. Each field the ApplyFn fills then shares that one loaded asset.
        auto asset = Resources::load<A>(n.Scalar(), &err);
        if (!asset) {
            ctx.error(n, err);
            return std::nullopt;
        }
        return assign(asset);
    }
    static nlohmann::json toJson(const std::shared_ptr<A>& a) {
        // Writes the asset's path and not its content; fromJson() loads it from such a path again.
        return a ? nlohmann::json(a->path()) : nlohmann::json();
    }
    static std::string fromJson(const nlohmann::json& j, std::shared_ptr<A>& out, World&) {
        if (j.is_null()) {
            out = nullptr;
            return {};
        }
        if (!j.is_string()) return "expected a resource path";
        std::string err;
        auto a = Resources::load<A>(j.get<std::string>(), &err);
        // The field is assigned after this test, so a failed load keeps the asset it had.
        if (!a) return err;
        out = a;
        return {};
    }
};

// Works for whatever X has traits, lists included: the kind of a nested one reads "list of list of
// int".
template <typename X>
struct FieldTraits<std::vector<X>> {
    static std::string kind() { return "list of " + FieldTraits<X>::kind(); }
    static std::optional<ApplyFn<std::vector<X>>> parse(const YAML::Node& n, ParseContext& ctx) {
        if (!n.IsSequence()) {
            ctx.error(n, "expected a list, found " + YamlRead::describe(n));
            return std::nullopt;
        }
        std::vector<ApplyFn<X>> items;
        // Parsing goes on after a bad element, so one pass reports the errors of all of them; the
        // list as a whole is then refused.
        bool ok = true;
        for (const auto& e : n) {
            auto a = FieldTraits<X>::parse(e, ctx);
            if (a)
                items.push_back(std::move(*a));
            else
                ok = false;
        }
        if (!ok) return std::nullopt;
        return ApplyFn<std::vector<X>>(
            [items = std::move(items)](std::vector<X>& f, const BuildScope& s) {
                // Replaces what the field held: a default of three entries and a file list of two
                // leave two. Each entry starts as X{} before its own ApplyFn writes it.
                f.assign(items.size(), X{});
                // The scope is passed on, so references inside a list are resolved like single
                // ones.
                for (size_t i = 0; i < items.size(); ++i) items[i](f[i], s);
            });
    }
    static nlohmann::json toJson(const std::vector<X>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& e : v) out.push_back(FieldTraits<X>::toJson(e));
        return out;
    }
    static std::string fromJson(const nlohmann::json& j, std::vector<X>& out, World& w) {
        if (!j.is_array()) return "expected a list";
        // Filled on the side and moved into the field at the end, so an error in the third element
        // leaves the old list whole. Unlike parse(), this stops at the first error.
        std::vector<X> v(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (auto err = FieldTraits<X>::fromJson(j[i], v[i], w); !err.empty()) return err;
        out = std::move(v);
        return {};
    }
};

}  // namespace engine
