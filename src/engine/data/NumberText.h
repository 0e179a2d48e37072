#pragma once
// Numbers written as text, by data files and by driver commands alike: plain
// decimal ("12", "-0.5", "+3", ".5", "1e3"), the whole text and nothing else.
// Refused: empty text, spaces, trailing characters, hexadecimal, nan and
// infinities, and values the type cannot hold. Each refusal says why.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class NumberText {
  public:
    // A finite float. On refusal, `why` (when given) reads e.g. "\"nan\" is not a finite number".
    static std::optional<float> toFloat(std::string_view text, std::string* why = nullptr);
    // A whole number that fits a long.
    static std::optional<long> toLong(std::string_view text, std::string* why = nullptr);
    // True when `text` is meant as a number a float cannot hold: nan, an
    // infinity ("inf", "-Infinity", ".inf") or a decimal too large ("1e39").
    static bool beyondFloat(std::string_view text);
};

}  // namespace engine
