/*
 * Turns a class's member pointers and accessors into type-erased closures that read and write a
 * Component by field name. The macros at the end run registerType during static initialisation,
 * which adds a record to the single registry and hands a TypeBuilder for it to the body written
 * after the macro. The builder's chained calls fill that record. Closures for settable fields keep
 * a pointer to the record, so they read a field's limits when they run, not when they are made.
 */
#pragma once
// Every component class registers its type record here at program start, with
// TIPTOE_TYPE in its .cpp file:
//
//   TIPTOE_TYPE(Gold) { t.base<engine::Behaviour>().field("value", &Gold::value).op("Collect",
//   &Gold::Collect); }
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/reflection/FieldTraits.h"
#include "engine/reflection/TypeRecord.h"

namespace engine {

class TypeRegistry {
  public:
    static TypeRegistry& instance();
    const TypeRecord* find(std::type_index type) const;
    const TypeRecord* find(const std::string& name) const;
    TypeRecord& add(const std::string& name, std::type_index type);
    std::vector<std::string> names() const;

  private:
    // Owns the records. Each sits in its own heap allocation, so the plain pointers in byType_ and
    // in the builder's closures stay good while the maps grow.
    std::map<std::string, std::unique_ptr<TypeRecord>> byName_;
    std::unordered_map<std::type_index, TypeRecord*> byType_;
};

template <typename T>
class TypeBuilder {
  public:
    // An abstract class, or one without a default constructor, gets no factory: creatable() is
    // then false and create() gives null.
    explicit TypeBuilder(TypeRecord& r) : record_(r) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            record_.setFactory([] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }

    // Stores just B's type index, so B need not be registered yet.
    template <typename B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        record_.setBase(typeid(B));
        return *this;
    }

    // Binds a data member in two stages: parse reads and checks the node, and the closure it
    // returns writes the member later, once there is a component and a build scope. The
    // static_casts are unchecked, so the closures must be given a component that really is a T.
    template <typename F>
    TypeBuilder& field(const std::string& name, F T::*member) {
        TypeRecord::Field f = describe<F>(name);
        // The count before addField is the index this field will get. The closures keep that index
        // instead of a Field pointer, because adding more fields can move the vector's elements.
        // They look the field up when called, since range() sets its limits after field() has
        // returned.
        const size_t index = record_.fieldCount();
        f.parse = [member, this_ = &record_, index](
                      const YAML::Node& node,
                      ParseContext& ctx) -> std::optional<TypeRecord::Apply> {
            auto apply = parseChecked<F>(node, ctx, this_->ownField(index));
            if (!apply) return std::nullopt;
            return TypeRecord::Apply(
                [member, a = std::move(*apply)](Component& c, const BuildScope& scope) {
                    a(static_cast<T&>(c).*member, scope);
                });
        };
        f.get = [member](const Component& c) {
            return FieldTraits<F>::toJson(static_cast<const T&>(c).*member);
        };
        f.set = [member, this_ = &record_, index](Component& c, const nlohmann::json& j, World& w) {
            F& field = static_cast<T&>(c).*member;
            if constexpr (!FieldLimits<F>::checked) {
                (void)this_, (void)index;
                return FieldTraits<F>::fromJson(j, field, w);
            } else {
                // Works on a copy, so a value that fails to convert or breaks its limits leaves
                // the member as it was.
                F value = field;
                std::string err = FieldTraits<F>::fromJson(j, value, w);
                if (err.empty()) err = FieldLimits<F>::check(value, this_->ownField(index).range);
                if (err.empty()) field = value;
                return err;
            }
        };
        record_.addField(std::move(f));
        return *this;
    }

    // A field reached through accessors (for values that must do work when set).
    template <typename F>
    TypeBuilder& property(const std::string& name, F (T::*getter)() const, void (T::*setter)(F)) {
        TypeRecord::Field f = describe<F>(name);
        const size_t index = record_.fieldCount();
        f.parse = [setter, this_ = &record_, index](
                      const YAML::Node& node,
                      ParseContext& ctx) -> std::optional<TypeRecord::Apply> {
            auto apply = parseChecked<F>(node, ctx, this_->ownField(index));
            if (!apply) return std::nullopt;
            // The value is built in a temporary and then passed to the setter, so the setter's
            // work happens when the closure is applied, not while the data is parsed.
            return TypeRecord::Apply(
                [setter, a = std::move(*apply)](Component& c, const BuildScope& scope) {
                    F value{};
                    a(value, scope);
                    (static_cast<T&>(c).*setter)(value);
                });
        };
        f.get = [getter](const Component& c) {
            return FieldTraits<F>::toJson((static_cast<const T&>(c).*getter)());
        };
        f.set = [setter, this_ = &record_, index](Component& c, const nlohmann::json& j, World& w) {
            // Starts from a default value, not from the component's current one as field() does,
            // and reaches the setter only when there is no error.
            F value{};
            std::string err = FieldTraits<F>::fromJson(j, value, w);
            if constexpr (FieldLimits<F>::checked) {
                if (err.empty()) err = FieldLimits<F>::check(value, this_->ownField(index).range);
            } else {
                (void)this_, (void)index;
            }
            if (err.empty()) (static_cast<T&>(c).*setter)(value);
            return err;
        };
        record_.addField(std::move(f));
        return *this;
    }

    // A value the driver can read but neither data files nor the driver can set
    // (a state the component computes: the playing clip, whether a sound plays).
    template <typename F>
    TypeBuilder& readOnly(const std::string& name, F (T::*getter)() const) {
        // Filled in without describe(), so rangeable stays false and a range() call straight after
        // readOnly() throws.
        TypeRecord::Field f;
        f.name = name;
        f.kind = FieldTraits<F>::kind();
        f.parse = [name](const YAML::Node& node,
                         ParseContext& ctx) -> std::optional<TypeRecord::Apply> {
            ctx.error(node, "\"" + name + "\" is read-only and cannot be set in a data file");
            return std::nullopt;
        };
        f.get = [getter](const Component& c) {
            return FieldTraits<F>::toJson((static_cast<const T&>(c).*getter)());
        };
        f.set = [name](Component&, const nlohmann::json&, World&) {
            return "\"" + name + "\" is read-only";
        };
        record_.addField(std::move(f));
        return *this;
    }

    // The numbers the field just declared may hold (each of a vector's or list's),
    // from `min` to `max` inclusive. Data files and the driver are refused others.
    TypeBuilder& range(double min, double max) {
        // Acts on the field added last, so the call must directly follow the one that declared it.
        // range(5, 2) throws, and the negated comparison makes a NaN bound throw as well.
        TypeRecord::Field& f = record_.lastField();
        if (!f.rangeable || !(min <= max))
            throw std::logic_error(record_.name() + "." + f.name + ": no range for a " + f.kind);
        f.range = ValueRange{min, max};
        return *this;
    }

    // Data files that list the component must give this field.
    TypeBuilder& required(const std::string& name) {
        // Searches the fields already added to this record, so call it after declaring the field.
        // A name that matches none of them, such as a field of the base, changes nothing.
        record_.requireField(name);
        return *this;
    }

    // A rule the data's values must keep together (see TypeRecord::Check).
    TypeBuilder& check(TypeRecord::Check rule) {
        record_.setCheck(std::move(rule));
        return *this;
    }
    TypeBuilder& op(const std::string& name, void (T::*fn)()) {
        record_.addOperation(name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
        return *this;
    }

  private:
    template <typename F>
    static TypeRecord::Field describe(const std::string& name) {
        TypeRecord::Field f;
        f.name = name;
        f.kind = FieldTraits<F>::kind();
        f.rangeable = FieldLimits<F>::checked;
        return f;
    }
    // Reads a value, then checks it against the field's limits (a number needs no
    // build scope, so the value is applied to a scratch copy for the check).
    template <typename F>
    static std::optional<ApplyFn<F>> parseChecked(const YAML::Node& node, ParseContext& ctx,
                                                  const TypeRecord::Field& field) {
        auto apply = FieldTraits<F>::parse(node, ctx);
        if constexpr (FieldLimits<F>::checked) {
            if (!apply) return apply;
            F value{};
            (*apply)(value, BuildScope::none());
            // Checking here lets the error point at the node that holds the value, before the
            // value reaches a component.
            if (auto err = FieldLimits<F>::check(value, field.range); !err.empty()) {
                ctx.error(node, err);
                return std::nullopt;
            }
        }
        return apply;
    }

    TypeRecord& record_;
};

// The builder only refers to the record, which the registry owns, so it can be dropped once the
// description is done.
template <typename T>
TypeBuilder<T> registerType(const std::string& name) {
    return TypeBuilder<T>(TypeRegistry::instance().add(name, typeid(T)));
}

}  // namespace engine

#define TIPTOE_TYPE_CAT2(a, b) a##b
#define TIPTOE_TYPE_CAT(a, b) TIPTOE_TYPE_CAT2(a, b)
// Declares the describing function, defines a constant whose initialiser registers the type and
// calls that function, then opens the function's definition. The braces after the macro thus
// become its body, with the builder as t. The names are built from __LINE__, so two uses in one
// source file must stand on different lines.
#define TIPTOE_TYPE_NAMED(Type, Name)                                                        \
    static void TIPTOE_TYPE_CAT(tiptoeDescribe_, __LINE__)(::engine::TypeBuilder<Type> & t); \
    [[maybe_unused]] static const bool TIPTOE_TYPE_CAT(tiptoeRegistered_, __LINE__) = [] {   \
        auto builder = ::engine::registerType<Type>(Name);                                   \
        TIPTOE_TYPE_CAT(tiptoeDescribe_, __LINE__)(builder);                                 \
        return true;                                                                         \
    }();                                                                                     \
    static void TIPTOE_TYPE_CAT(tiptoeDescribe_,                                             \
                                __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type> & t)
// Registers the type under its spelling in the argument, qualifier included; use TIPTOE_TYPE_NAMED
// where a namespaced class needs a short name.
#define TIPTOE_TYPE(Type) TIPTOE_TYPE_NAMED(Type, #Type)
