/*
 * Holds a template's named values and replaces the "$" scalars written with them. Defaults are
 * declared first, an instance's values may then be merged into a second set, and substitute walks
 * a node tree and rewrites its scalars in place, leaving arithmetic to a small recursive-descent
 * evaluator. Values are cloned on the way in and on the way out, because a YAML::Node is a handle
 * and a shared one would carry a change from one place to another.
 */
#include "engine/data/TemplateParameters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// The cast is needed because std::isalnum is undefined for negative values, which a plain char can
// have for bytes outside ASCII.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The whole text has to be a number: "1.5" passes, "1.5m" does not. from_chars ignores the locale,
// so the decimal sign is a dot everywhere, and it also reads "inf" and "nan", which the finite
// test refuses.
std::optional<double> number(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string shapeOf(const YAML::Node& n) {
    if (n.IsSequence()) return "a list of " + std::to_string(n.size()) + " values";
    if (n.IsMap()) return "a map";
    return "one value";
}

// A recursive-descent reading of one expression, e.g. "$size.y / 2 + 0.05".
class Expression {
  public:
    // Only a view and a reference are kept, so the text and the parameters have to outlive this
    // object.
    Expression(std::string_view text, const TemplateParameters& params)
        : text_(text), params_(params) {}

    std::optional<double> evaluate(std::string& error) {
        auto v = sum();
        skipSpace();
        // sum() stops at the first character it cannot use, so leftover text is an error: "2 3"
        // reads 2 and fails on "3".
        if (v && at_ < text_.size()) fail("unexpected \"" + std::string(text_.substr(at_)) + "\"");
        // Each path that gives no value has gone through fail(), so an empty error_ means that `v`
        // is set and may be read below.
        if (!error_.empty()) {
            error = error_;
            return std::nullopt;
        }
        // product() does not test its divisor; "1 / 0" becomes infinity there and is refused here.
        if (!std::isfinite(*v)) {
            error = "the result is not a finite number";
            return std::nullopt;
        }
        return v;
    }

  private:
    void skipSpace() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    // Skipped spaces stay skipped even if `c` is not next, so the next attempt starts at the same
    // character.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    // Keeps the first message, the one nearest the cause, and returns nullopt so that callers can
    // fail in one statement.
    std::optional<double> fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
        return std::nullopt;
    }
    // The loop groups from the left, so 10 - 4 - 3 is 6 - 3 = 3. Its operands are whole products,
    // which makes * and / bind tighter than + and -.
    std::optional<double> sum() {
        auto v = product();
        while (v) {
            if (take('+')) {
                auto r = product();
                if (!r) return r;
                *v += *r;
            } else if (take('-')) {
                auto r = product();
                if (!r) return r;
                *v -= *r;
            } else {
                break;
            }
        }
        return v;
    }
    // Groups from the left like sum(): 8 / 4 / 2 is 2 / 2 = 1. Reading each factor through unary()
    // allows "2 * -3".
    std::optional<double> product() {
        auto v = unary();
        while (v) {
            if (take('*')) {
                auto r = unary();
                if (!r) return r;
                *v *= *r;
            } else if (take('/')) {
                auto r = unary();
                if (!r) return r;
                *v /= *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> unary() {
        if (take('-')) {
            auto v = unary();
            if (v) *v = -*v;
            return v;
        }
        return primary();
    }
    std::optional<double> primary() {
        skipSpace();
        if (take('(')) {
            auto v = sum();
            if (v && !take(')')) return fail("a \"(\" without its \")\"");
            return v;
        }
        if (take('$')) return parameter();
        size_t start = at_;
        // Digits and dots are gathered first and judged as one piece, so "1.2.3" is reported
        // whole.
        while (at_ < text_.size() &&
               (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.'))
            ++at_;
        if (start == at_) return fail("expected a number, a parameter or \"(\"");
        auto v = number(text_.substr(start, at_ - start));
        if (!v)
            return fail("\"" + std::string(text_.substr(start, at_ - start)) +
                        "\" is not a number");
        return v;
    }
    // Starts right after the "$", without skipping spaces. If size is [2, 4], "$size.y" picks
    // index 1 and gives 4, while "$size.z" fails because it needs three values.
    std::optional<double> parameter() {
        size_t start = at_;
        while (at_ < text_.size() && isNameChar(text_[at_])) ++at_;
        std::string name(text_.substr(start, at_ - start));
        if (name.empty()) return fail("expected a parameter name after \"$\"");
        const YAML::Node* value = params_.find(name);
        if (!value) return fail("unknown parameter \"" + name + "\"");
        // Node handles share what they point at: assigning to one would change
        // the parameter itself, so the part read is a handle of its own.
        const YAML::Node& whole = *value;
        YAML::Node n;
        n.reset(whole);
        std::string shown = "$" + name;
        if (at_ < text_.size() && text_[at_] == '.') {
            static constexpr std::string_view parts = "xyzw";
            size_t part = at_ + 1 < text_.size() ? parts.find(text_[at_ + 1]) : std::string::npos;
            if (part == std::string_view::npos)
                return fail("after \"" + shown + ".\" comes x, y, z or w");
            shown += text_.substr(at_, 2);
            at_ += 2;
            if (!n.IsSequence() || n.size() <= part)
                return fail(shown + " needs a list of at least " + std::to_string(part + 1) +
                            " numbers, and $" + name + " is " + shapeOf(n));
            n.reset(whole[part]);
        }
        auto v = n.IsScalar() ? number(n.Scalar()) : std::nullopt;
        if (!v) return fail(shown + " is not a number");
        return v;
    }

    std::string_view text_;
    size_t at_ = 0;
    const TemplateParameters& params_;
    std::string error_;
};

std::string shortest(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

}  // namespace

bool TemplateParameters::declare(const YAML::Node& map, ParseContext& ctx) {
    if (!map.IsMap()) {
        ctx.error(map, "expected parameters as a map of names to default values");
        return false;
    }
    bool ok = true;
    for (const auto& kv : map) {
        const std::string name = kv.first.Scalar();
        // Names must match what the evaluator scans after a "$". If "a-b" were allowed, "$a-b"
        // would be read as the parameter a, a minus sign and a stray b.
        bool goodName = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
        for (char c : name) goodName = goodName && isNameChar(c);
        if (!goodName) {
            ctx.error(kv.first,
                      "a parameter name is letters, digits and \"_\", not \"" + name + "\"");
            ok = false;
        } else if (find(name)) {
            ctx.error(kv.first, "parameter \"" + name + "\" is declared twice");
            ok = false;
        } else {
            values_.emplace_back(name, YAML::Clone(kv.second));
        }
    }
    return ok;
}

// The pointer leads into `values_` and is good only until that list changes.
const YAML::Node* TemplateParameters::find(const std::string& name) const {
    for (auto& [n, v] : values_)
        if (n == name) return &v;
    return nullptr;
}

bool TemplateParameters::with(const YAML::Node& map, const std::string& templatePath,
                              ParseContext& ctx, TemplateParameters& out) const {
    if (!map.IsMap()) {
        ctx.error(map, "expected \"with\" as a map of parameter names to values");
        return false;
    }
    bool ok = true;
    for (const auto& kv : map) {
        const std::string name = kv.first.Scalar();
        const YAML::Node* byDefault = find(name);
        if (!byDefault) {
            std::string known;
            for (auto& [n, v] : values_) known += (known.empty() ? "" : ", ") + n;
            ctx.error(kv.first, "the template \"" + templatePath + "\" has no parameter \"" + name +
                                    "\" (it has " + known + ")");
            ok = false;
            continue;
        }
        const YAML::Node& given = kv.second;
        // A list needs a list of the same length, so [1, 2, 3] is refused for a default of [1, 2].
        // Otherwise only the node types are compared, so a word may replace a number.
        bool sameShape = given.IsSequence()
                             ? byDefault->IsSequence() && given.size() == byDefault->size()
                             : given.Type() == byDefault->Type();
        if (!sameShape) {
            ctx.error(given, "parameter \"" + name + "\" of \"" + templatePath + "\" takes " +
                                 shapeOf(*byDefault) + ", like its default, not " + shapeOf(given));
            ok = false;
        }
    }
    // `out` stays untouched unless every given value passed. It must be a different object from
    // this one, since clearing it would empty the list read below.
    if (!ok) return false;
    out.values_.clear();
    for (auto& [name, byDefault] : values_) {
        // `map` is const, so looking up an absent name inserts nothing and yields an undefined
        // node, which tests false and selects the default.
        const YAML::Node given = map[name];
        out.values_.emplace_back(name, YAML::Clone(given ? given : byDefault));
    }
    return true;
}

// Follows the order of declaration, not the order in which an instance wrote its values, so equal
// sets give equal text, such as "size=[2, 4];color=red;".
std::string TemplateParameters::key() const {
    std::string key;
    for (auto& [name, value] : values_) {
        YAML::Emitter out;
        out << YAML::Flow << value;
        key += name + "=" + out.c_str() + ";";
    }
    return key;
}

bool TemplateParameters::substituteScalar(YAML::Node& node, ParseContext& ctx) const {
    const std::string text = node.Scalar();
    // yaml-cpp tags a plain scalar "?" and a quoted one "!", so the tag is what leaves quoted text
    // alone.
    if (text.find('$') == std::string::npos || node.Tag() != "?") return true;
    std::string_view rest = std::string_view(text).substr(1);
    // A lone name takes the parameter's whole value, which may be a list; anything longer has to
    // work out to a number. With size [2, 4], "$size" becomes the list and "$size.y / 2" becomes
    // 2. An undeclared name falls through to the evaluator, which words the error.
    if (text[0] == '$' && !rest.empty() && std::all_of(rest.begin(), rest.end(), isNameChar)) {
        if (const YAML::Node* value = find(std::string(rest))) {
            node = YAML::Clone(*value);
            return true;
        }
    }
    std::string error;
    auto v = Expression(text, *this).evaluate(error);
    if (!v) {
        ctx.error(node, "in \"" + text + "\": " + error);
        return false;
    }
    node = shortest(*v);
    return true;
}

// The node is passed by value but is a handle, so assignments reach the caller's tree. Recursion
// comes before `&& ok` so that one failure does not hide the others.
bool TemplateParameters::substitute(YAML::Node node, ParseContext& ctx) const {
    if (node.IsScalar()) return substituteScalar(node, ctx);
    bool ok = true;
    if (node.IsSequence()) {
        for (YAML::Node item : node) ok = substitute(item, ctx) && ok;
    } else if (node.IsMap()) {
        for (auto kv : node) ok = substitute(kv.second, ctx) && ok;
    }
    return ok;
}

}  // namespace engine
