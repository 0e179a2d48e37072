#pragma once
// A keyframed float curve of level data (a vault's height over its normalised
// time, for instance). Between two keys the value follows a cubic Hermite
// segment through the keys' tangents; before the first key it holds the first
// value, after the last the last. A key written without tangents gets the slope
// between its neighbours (one-sided at the ends), so a few points give a smooth
// arch. An empty curve is 0 everywhere.
//
// In data files a curve is a list of keys, each [time, value] or
// [time, value, inTangent, outTangent], in strictly increasing time:
//   WallCurve: [[0, 0], [0.5, 0.6], [1, 0]]
#include <optional>
#include <vector>

#include "engine/reflection/FieldTraits.h"

namespace engine {

class Curve {
  public:
    struct Key {
        float time = 0;
        float value = 0;
        std::optional<float> inTangent, outTangent;  // slopes; worked out when empty
        bool operator==(const Key&) const = default;
    };

    Curve() = default;
    // Keys must be in strictly increasing time (the data reader checks that).
    explicit Curve(std::vector<Key> keys) : keys_(std::move(keys)) {}
    // A curve that is `value` everywhere.
    static Curve constant(float value) { return Curve({Key{0, value}}); }

    float evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    bool operator==(const Curve&) const = default;

  private:
    float slopeIn(size_t i) const;
    float slopeOut(size_t i) const;
    float autoSlope(size_t i) const;

    std::vector<Key> keys_;
};

template <>
struct FieldTraits<Curve> {
    static std::string kind() { return "curve"; }
    static std::optional<ApplyFn<Curve>> parse(const YAML::Node& n, ParseContext& ctx);
    static nlohmann::json toJson(const Curve& c);
    static std::string fromJson(const nlohmann::json& j, Curve& out, World&);
};

}  // namespace engine
