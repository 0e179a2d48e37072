#pragma once
// A value that tells its subscribers when it changes. Writing a value equal to the current one
// does nothing; otherwise the value is stored first and then every OnChange handler is called.
//
// Used with bool, int and reference-like types. For std::shared_ptr<U> "equal" means the same
// object, or two empties, or two objects equal by U's own operator== when U has one; every other
// type is compared with its operator== (a type without one notifies on every write).
#include <charconv>
#include <concepts>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "framework/Handler.h"
#include "framework/HandlerList.h"
#include "framework/TypeName.h"

namespace bindable_detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class T>
bool Equal(const T& a, const T& b) {
    if constexpr (IsSharedPtr<T>::value) {
        if (a == b) return true;
        if (!a || !b) return false;
        if constexpr (std::equality_comparable<typename T::element_type>) {
            return *a == *b;
        } else {
            return false;
        }
    } else if constexpr (std::equality_comparable<T>) {
        return a == b;
    } else {
        return false;
    }
}

template <class T>
std::string Text(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        char buf[64];
        auto result = std::to_chars(buf, buf + sizeof(buf), v);  // shortest exact form
        return std::string(buf, result.ptr);
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {
            if (v == nullptr) return "null";
        }
        return std::string(std::string_view(v));
    } else if constexpr (IsSharedPtr<T>::value || IsOptional<T>::value ||
                         (std::is_pointer_v<T> && !std::is_void_v<std::remove_pointer_t<T>>)) {
        if (!v) return "null";
        return Text(*v);
    } else if constexpr (requires { std::string(v.ToString()); }) {
        return std::string(v.ToString());
    } else if constexpr (requires(std::ostream & os) { os << v; }) {
        std::ostringstream out;
        out << v;
        return out.str();
    } else {
        return TypeName<T>();
    }
}

}  // namespace bindable_detail

template <class T>
class BindableProperty {
  public:
    BindableProperty() : _value() {}
    explicit BindableProperty(T val) : _value(std::move(val)) {}

    const T& Value() const { return _value; }
    void SetValue(T value) {
        if (bindable_detail::Equal(_value, value)) return;
        _value = std::move(value);
        OnChange.Invoke();
    }
    operator const T&() const { return _value; }  // NOLINT(google-explicit-constructor)

    // Appends `action`; with isTrigger, also calls it once at once (if one was given).
    void Subscribe(Handler<> action, bool isTrigger = false) {
        if (!action) return;
        OnChange.Add(action);
        if (isTrigger) action();
    }
    void UnSubscribe(const Handler<>& action) { OnChange.Remove(action); }

    // "True"/"False" for bool, decimal digits for integers, "null" for an empty reference.
    std::string ToString() const { return bindable_detail::Text(_value); }

    // Back to the type's default value, without telling anyone.
    void Clear() { _value = T(); }

  private:
    HandlerList<> OnChange;
    T _value;
};
