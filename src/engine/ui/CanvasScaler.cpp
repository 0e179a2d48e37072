/*
 * Works out how many screen pixels one canvas unit covers, either as a fixed factor or by
 * comparing the screen with a reference resolution, and never goes below kSmallestScale.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/core/Screen.h"
#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

namespace {
constexpr float kSmallestScale = 1e-4f;  // keeps canvas units finite on a zero-sized screen
}

float CanvasScaler::scaleFor(int screenWidth, int screenHeight, Vec2 reference, float match) {
    // Keeps zero and negative sizes away from the divisions and logarithms. A bad reference on a
    // real screen gives 1.
    if (screenWidth <= 0 || screenHeight <= 0 || reference.x <= 0 || reference.y <= 0)
        return screenWidth > 0 && screenHeight > 0 ? 1.0f : kSmallestScale;
    // Blending the logarithms keeps the result between the two ratios however far apart.
    float logW = std::log2(screenWidth / reference.x);
    float logH = std::log2(screenHeight / reference.y);
    // Match 0 follows the width and 1 the height. A 1600x600 screen with an 800x600 reference has
    // logarithms 1 and 0; match 0.5 gives 0.5, a scale of about 1.41.
    float blended = logW + (logH - logW) * Mathf::Clamp01(match);
    return std::max(kSmallestScale, std::exp2(blended));
}

float CanvasScaler::scaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > kSmallestScale ? constantScaleFactor : kSmallestScale;
    return scaleFor(Screen::width, Screen::height, referenceResolution, matchWidthOrHeight);
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::CanvasScaler, "CanvasScaler") {
    t.base<engine::Component>()
        .field("uiScaleMode", &engine::ui::CanvasScaler::uiScaleMode)
        .field("referenceResolution", &engine::ui::CanvasScaler::referenceResolution)
        .range(1, 16384)
        .field("matchWidthOrHeight", &engine::ui::CanvasScaler::matchWidthOrHeight).range(0, 1)
        .field("scaleFactor", &engine::ui::CanvasScaler::constantScaleFactor).range(0.01, 100);
}
