/*
 * Converts between key codes and their lower-case names through one table indexed by the code's
 * value.
 */
#include "engine/core/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {

namespace {
// The order must match KeyCode: entry 1, "a", is KeyCode::A, and entry 27, "0", is
// KeyCode::Alpha0.
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kNames = {
    "none",  "a",     "b",      "c",      "d",         "e",   "f",     "g",  "h",    "i",
    "j",     "k",     "l",      "m",      "n",         "o",   "p",     "q",  "r",    "s",
    "t",     "u",     "v",      "w",      "x",         "y",   "z",     "0",  "1",    "2",
    "3",     "4",     "5",      "6",      "7",         "8",   "9",     "up", "down", "left",
    "right", "space", "return", "escape", "backspace", "tab", "shift", "f11"};
}

std::optional<KeyCode> keyFromName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "enter" is a second spelling; keyName() gives back "return".
    if (lower == "enter") lower = "return";
    // Starts at 1, so "none" is not accepted as a key.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == lower) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string keyName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    // Values outside the table, such as Count, read as "none".
    return i < kNames.size() ? std::string(kNames[i]) : "none";
}

}  // namespace engine
