/*
 * Reads floats and whole numbers with std::from_chars and explains refusals. readFloat and
 * readLong sort a text into a Problem; the public functions turn that into a value or an empty
 * optional, with report wording the reason. beyondFloat rests on the same sorting, so it cannot
 * disagree with toFloat.
 */
#include "engine/data/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {

namespace {

enum class Problem { None, Empty, NotANumber, NotFinite, OutOfRange, NotWhole };

bool report(Problem p, std::string_view text, std::string* why) {
    // Success leaves `why` untouched, and a caller that passed null still gets the right result.
    if (!why || p == Problem::None) return p == Problem::None;
    const char* reason = p == Problem::NotFinite    ? "is not a finite number"
                         : p == Problem::OutOfRange ? "is out of range"
                         : p == Problem::NotWhole   ? "is not a whole number"
                                                    : "is not a number";
    if (p == Problem::Empty) {
        *why = "an empty text is not a number";
        return false;
    }
    *why = '"';
    *why += text;
    *why += "\" ";
    *why += reason;
    return false;
}

// The text without its one optional leading '+', which from_chars does not take;
// nothing when it cannot start a number.
std::optional<std::string_view> body(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') {
        text.remove_prefix(1);
        // "+-5" has to be refused here: once the plus is gone, from_chars would accept "-5".
        if (text.empty() || text.front() == '-') return std::nullopt;
    }
    return text;
}

bool namesNonFinite(std::string_view text) {
    // The sign goes before the dot, so "-.INF" is reduced to "inf".
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);  // YAML writes ".inf"
    std::string lower;
    for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

Problem readFloat(std::string_view text, float& out) {
    if (text.empty()) return Problem::Empty;
    if (namesNonFinite(text)) return Problem::NotFinite;
    auto rest = body(text);
    if (!rest) return Problem::NotANumber;
    // Reading as a double lets "1e39" parse, so it can be compared with the float maximum of about
    // 3.4e38. "1e400" exceeds even a double: from_chars then leaves v at 0, which passes isfinite,
    // and the ec test catches it.
    double v = 0;
    const char* last = rest->data() + rest->size();
    auto [end, ec] = std::from_chars(rest->data(), last, v, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so "12px" ends at the p and "0x10" at
    // the x; both fail the comparison with last.
    if (ec == std::errc::invalid_argument || end != last) return Problem::NotANumber;
    if (!std::isfinite(v)) return Problem::NotFinite;  // "nan(1)" and the like
    if (ec == std::errc::result_out_of_range || std::fabs(v) > std::numeric_limits<float>::max())
        return Problem::OutOfRange;
    out = static_cast<float>(v);
    return Problem::None;
}

Problem readLong(std::string_view text, long& out) {
    if (text.empty()) return Problem::Empty;
    auto rest = body(text);
    if (!rest) return Problem::NotANumber;
    const char* last = rest->data() + rest->size();
    auto [end, ec] = std::from_chars(rest->data(), last, out);
    if (ec == std::errc::result_out_of_range && end == last) return Problem::OutOfRange;
    if (ec == std::errc() && end == last) return Problem::None;
    // The text is no plain integer, so reading it as a float picks the message: "1.5" and "1e3"
    // are numbers but not accepted as whole ones, while "abc" is no number at all.
    float ignored;
    return readFloat(text, ignored) == Problem::None ? Problem::NotWhole : Problem::NotANumber;
}

}  // namespace

std::optional<float> NumberText::toFloat(std::string_view text, std::string* why) {
    float v = 0;
    if (!report(readFloat(text, v), text, why)) return std::nullopt;
    return v;
}

std::optional<long> NumberText::toLong(std::string_view text, std::string* why) {
    long v = 0;
    if (!report(readLong(text, v), text, why)) return std::nullopt;
    return v;
}

bool NumberText::beyondFloat(std::string_view text) {
    float ignored;
    Problem p = readFloat(text, ignored);
    return p == Problem::NotFinite || p == Problem::OutOfRange;
}

}  // namespace engine
