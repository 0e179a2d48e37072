/*
 * Numbers the keys that input and the automation driver share, and declares the conversions to and
 * from their names.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The values serve as array indices, so they run from 0 without gaps.
enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Up,
    Down,
    Left,
    Right,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    F11,
    // Stays last, as its value sizes the key arrays.
    Count
};

// Lower-case names used by the automation driver: "a".."z", "0".."9", "up", "space", ...
std::optional<KeyCode> keyFromName(std::string_view name);
std::string keyName(KeyCode key);

}  // namespace engine
