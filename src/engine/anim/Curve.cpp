/*
 * Evaluates a keyframed curve by cubic Hermite interpolation and converts it from YAML and to and
 * from JSON. Both readers first gather plain rows of numbers and pass them to readKeys, which
 * checks row length and time order in one place. evaluate and autoSlope divide by differences in
 * time, so they depend on that order.
 */
#include "engine/anim/Curve.h"

namespace engine {

// At either end a or b falls back to i itself, which gives the one-sided slope. For keys (0, 0),
// (0.5, 0.6), (1, 0) the first slope is 0.6 / 0.5 = 1.2 and the middle one is 0 / 1 = 0. A lone
// key returns early, as a and b would coincide and the time difference be zero.
float Curve::autoSlope(size_t i) const {
    if (keys_.size() < 2) return 0;
    const size_t a = i == 0 ? 0 : i - 1;
    const size_t b = i + 1 == keys_.size() ? i : i + 1;
    return (keys_[b].value - keys_[a].value) / (keys_[b].time - keys_[a].time);
}

float Curve::slopeIn(size_t i) const {
    return keys_[i].inTangent ? *keys_[i].inTangent : autoSlope(i);
}

float Curve::slopeOut(size_t i) const {
    return keys_[i].outTangent ? *keys_[i].outTangent : autoSlope(i);
}

float Curve::evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // A real number that gets here lies strictly between the first and last key, so there are at
    // least two keys and the scan stops at the last one at the latest.
    size_t i = 1;
    while (keys_[i].time < time) ++i;
    const Key& a = keys_[i - 1];
    const Key& b = keys_[i];
    const float span = b.time - a.time;
    // s runs from 0 to 1 across the segment. Tangents are slopes per unit of time, so they are
    // scaled by span to match s. For keys (0, 0) with slope 1.2 and (0.5, 0.6) with slope 0, time
    // 0.25 gives s = 0.5 and 0.125 * 0.5 * 1.2 + 0.5 * 0.6 = 0.375.
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * slopeOut(i - 1) + h01 * b.value + h11 * span * slopeIn(i);
}

namespace {

constexpr const char* kExpected =
    "expected a list of keys [time, value] or [time, value, inTangent, outTangent]";

// The keys of a curve, or an error message naming the first bad one.
std::string readKeys(const std::vector<std::vector<float>>& rows, std::vector<Curve::Key>& out) {
    out.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        // Three numbers are refused: a key gives both tangents or neither.
        if (r.size() != 2 && r.size() != 4)
            return "curve key " + std::to_string(i) + ": " + kExpected;
        Curve::Key k{r[0], r[1]};
        if (r.size() == 4) k.inTangent = r[2], k.outTangent = r[3];
        // The negated comparison also turns away a NaN time after the first key, which a plain <=
        // would let through.
        if (!out.empty() && !(k.time > out.back().time))
            return "curve key " + std::to_string(i) + ": times must increase from key to key";
        out.push_back(k);
    }
    return {};
}

}  // namespace

std::optional<ApplyFn<Curve>> FieldTraits<Curve>::parse(const YAML::Node& n, ParseContext& ctx) {
    if (!n.IsSequence()) {
        ctx.error(n, std::string(kExpected) + ", found " + YamlRead::describe(n));
        return std::nullopt;
    }
    std::vector<std::vector<float>> rows;
    for (const YAML::Node& item : n) {
        auto numbers = YamlRead::numbers(item, 2, 4);
        if (!numbers) {
            ctx.error(item, std::string(kExpected) + ", found " + YamlRead::describe(item));
            return std::nullopt;
        }
        rows.push_back(*numbers);
    }
    std::vector<Curve::Key> keys;
    if (std::string err = readKeys(rows, keys); !err.empty()) {
        ctx.error(n, err);
        return std::nullopt;
    }
    return assign(Curve(std::move(keys)));
}

nlohmann::json FieldTraits<Curve>::toJson(const Curve& c) {
    nlohmann::json out = nlohmann::json::array();
    for (const Curve::Key& k : c.keys()) {
        nlohmann::json key = {k.time, k.value};
        // readKeys takes two or four numbers, so a key with either tangent set writes both; the
        // short form keeps the slopes automatic.
        if (k.inTangent || k.outTangent) {
            key.push_back(k.inTangent.value_or(0));
            key.push_back(k.outTangent.value_or(0));
        }
        out.push_back(key);
    }
    return out;
}

std::string FieldTraits<Curve>::fromJson(const nlohmann::json& j, Curve& out, World&) {
    if (!j.is_array()) return kExpected;
    std::vector<std::vector<float>> rows;
    for (const auto& item : j) {
        if (!item.is_array()) return kExpected;
        std::vector<float> row;
        for (const auto& v : item) {
            auto f = JsonRead::number(v);
            if (!f) return "curve keys take finite numbers only";
            row.push_back(*f);
        }
        rows.push_back(row);
    }
    std::vector<Curve::Key> keys;
    if (std::string err = readKeys(rows, keys); !err.empty()) return err;
    // Assigned only after all checks have passed, so a failed read leaves the caller's curve as it
    // was.
    out = Curve(std::move(keys));
    return {};
}

}  // namespace engine
