#pragma once
// Easing curves for tweens: each maps linear progress 0..1 to eased progress, with
// ease(0) = 0 and ease(1) = 1 (the back and elastic curves overshoot in between).
// Every curve has a name so level data can pick one by string.
#include <optional>
#include <span>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Eased progress for linear progress t (clamped to 0..1).
float evaluateEase(Ease ease, float t);
// The curve's name as written in code and data, e.g. "OutBack".
std::string_view easeName(Ease ease);
// Looks a curve up by name, ignoring case ("outback" works too); empty when unknown.
std::optional<Ease> easeFromName(std::string_view name);
// Every curve, in declaration order.
std::span<const Ease> allEases();

}  // namespace engine
