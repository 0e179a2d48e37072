/*
 * Turns a progress value from 0 to 1 into an eased one, and converts between curves and their
 * names. The kEases table feeds both name lookups and the list of curves, while evaluateEase has a
 * switch of its own, so a new curve must be added to both. Most out and in-out curves are made by
 * mirroring an in curve.
 */
#include "engine/math/Ease.h"

#include <array>
#include <cctype>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

struct EaseEntry {
    Ease ease;
    std::string_view name;
};

// The order here is the order allEases returns. A curve left out would be named "Linear" and could
// not be found by name.
constexpr std::array kEases{
    EaseEntry{Ease::Linear, "Linear"},           EaseEntry{Ease::InQuad, "InQuad"},
    EaseEntry{Ease::OutQuad, "OutQuad"},         EaseEntry{Ease::InOutQuad, "InOutQuad"},
    EaseEntry{Ease::InCubic, "InCubic"},         EaseEntry{Ease::OutCubic, "OutCubic"},
    EaseEntry{Ease::InOutCubic, "InOutCubic"},   EaseEntry{Ease::InQuart, "InQuart"},
    EaseEntry{Ease::OutQuart, "OutQuart"},       EaseEntry{Ease::InOutQuart, "InOutQuart"},
    EaseEntry{Ease::InQuint, "InQuint"},         EaseEntry{Ease::OutQuint, "OutQuint"},
    EaseEntry{Ease::InOutQuint, "InOutQuint"},   EaseEntry{Ease::InSine, "InSine"},
    EaseEntry{Ease::OutSine, "OutSine"},         EaseEntry{Ease::InOutSine, "InOutSine"},
    EaseEntry{Ease::InExpo, "InExpo"},           EaseEntry{Ease::OutExpo, "OutExpo"},
    EaseEntry{Ease::InOutExpo, "InOutExpo"},     EaseEntry{Ease::InCirc, "InCirc"},
    EaseEntry{Ease::OutCirc, "OutCirc"},         EaseEntry{Ease::InOutCirc, "InOutCirc"},
    EaseEntry{Ease::InBack, "InBack"},           EaseEntry{Ease::OutBack, "OutBack"},
    EaseEntry{Ease::InOutBack, "InOutBack"},     EaseEntry{Ease::InElastic, "InElastic"},
    EaseEntry{Ease::OutElastic, "OutElastic"},   EaseEntry{Ease::InOutElastic, "InOutElastic"},
    EaseEntry{Ease::InBounce, "InBounce"},       EaseEntry{Ease::OutBounce, "OutBounce"},
    EaseEntry{Ease::InOutBounce, "InOutBounce"},
};

constexpr auto kEaseList = [] {
    std::array<Ease, kEases.size()> out{};
    for (size_t i = 0; i < kEases.size(); ++i) out[i] = kEases[i].ease;
    return out;
}();

// Sets how far the back curves dip: x * x * ((k + 1) * x - k) is negative until x = k / (k + 1),
// about 0.63, and lowest at about -0.1.
constexpr float kBack = 1.70158f;
// The larger factor makes up for inOut halving its curve: a dip of about 0.2 becomes 0.1 again.
constexpr float kBackInOut = kBack * 1.525f;
// Multiplies 10 * t inside a sine, so one swing lasts 0.3 of the run; the in-out factor below
// works on 20 * t, giving 0.225.
constexpr float kElasticPeriod = 2 * Mathf::PI / 3;
constexpr float kElasticPeriodInOut = 2 * Mathf::PI / 4.5f;

// Four parabolas that meet at height 1, at t of about 0.364, 0.727 and 0.909. Each shift centres
// an arc on its lowest point: the second bottoms out at 0.75 when t is about 0.545.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// An in-out curve built from an in curve: the first half eases in, the second out.
template <typename In>
float inOut(float t, In in) {
    // Needs in(1) = 1 for the halves to meet at 0.5. With a square curve, t = 0.75 gives 1 - 0.25
    // / 2 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// The casts matter because std::tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    // Progress outside the range counts as its nearest end. Results may still leave 0 to 1 in
    // between, as the back and elastic curves do.
    t = Mathf::Clamp01(t);
    // Exact ends, so a finished tween lands on its end value whatever the curve.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    auto inPow = [](int n) { return [n](float x) { return power(x, n); }; };
    // The in curve turned around both axes: x = 0.25 with n = 2 gives 1 - 0.5625 = 0.4375.
    auto outPow = [](float x, int n) { return 1 - power(1 - x, n); };
    auto inBack = [](float x) { return x * x * ((kBack + 1) * x - kBack); };
    auto inBackInOut = [](float x) { return x * x * ((kBackInOut + 1) * x - kBackInOut); };
    auto inBounce = [](float x) { return 1 - outBounce(1 - x); };
    // The power alone gives 1/1024 at x = 0, hence the explicit zero.
    auto inExpo = [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); };
    auto inCirc = [](float x) { return 1 - std::sqrt(std::max(0.0f, 1 - x * x)); };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return outPow(t, 2);
        case Ease::InOutQuad:
            return inOut(t, inPow(2));
        case Ease::InCubic:
            return power(t, 3);
        case Ease::OutCubic:
            return outPow(t, 3);
        case Ease::InOutCubic:
            return inOut(t, inPow(3));
        case Ease::InQuart:
            return power(t, 4);
        case Ease::OutQuart:
            return outPow(t, 4);
        case Ease::InOutQuart:
            return inOut(t, inPow(4));
        case Ease::InQuint:
            return power(t, 5);
        case Ease::OutQuint:
            return outPow(t, 5);
        case Ease::InOutQuint:
            return inOut(t, inPow(5));
        case Ease::InSine:
            return 1 - std::cos(t * Mathf::PI / 2);
        case Ease::OutSine:
            return std::sin(t * Mathf::PI / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * Mathf::PI)) / 2;
        case Ease::InExpo:
            return inExpo(t);
        case Ease::OutExpo:
            return 1 - inExpo(1 - t);
        case Ease::InOutExpo:
            return inOut(t, inExpo);
        case Ease::InCirc:
            return inCirc(t);
        case Ease::OutCirc:
            return 1 - inCirc(1 - t);
        case Ease::InOutCirc:
            return inOut(t, inCirc);
        case Ease::InBack:
            return inBack(t);
        case Ease::OutBack:
            return 1 - inBack(1 - t);
        case Ease::InOutBack:
            return inOut(t, inBackInOut);
        case Ease::InElastic:
            // The offset 10.75 puts the sine at -1 when t reaches 1, so the curve arrives at
            // exactly 1 in theory.
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * kElasticPeriod);
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * kElasticPeriod) + 1;
        case Ease::InOutElastic: {
            // At t = 0.5 the sine is -1 and both branches give 0.5, so the halves join without a
            // jump.
            float s = std::sin((20 * t - 11.125f) * kElasticPeriodInOut);
            return t < 0.5f ? -std::pow(2.0f, 20 * t - 10) * s / 2
                            : std::pow(2.0f, -20 * t + 10) * s / 2 + 1;
        }
        case Ease::InBounce:
            return inBounce(t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return inOut(t, inBounce);
    }
    // Reached only by a value that matches no case, which is then treated as linear.
    return t;
}

std::string_view easeName(Ease ease) {
    for (const auto& e : kEases)
        if (e.ease == ease) return e.name;
    return "Linear";
}

// Only letter case is forgiven: "inquad" finds InQuad, while "in quad" gives nullopt.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& e : kEases)
        if (equalsIgnoringCase(e.name, name)) return e.ease;
    return std::nullopt;
}

std::span<const Ease> allEases() {
    // The span views a constant with static storage, so callers may keep it.
    return kEaseList;
}

}  // namespace engine
