#pragma once
// How a canvas scales with the screen. With ScaleWithScreenSize, the canvas is
// laid out at the reference resolution and scaled by the geometric blend of the
// width and height ratios: matchWidthOrHeight 0 follows the width, 1 the height.
// With ConstantPixelSize, canvas units are screen pixels times `scaleFactor`.
#include <array>

#include "engine/core/Component.h"
#include "engine/reflection/EnumNames.h"
#include "engine/math/Vec2.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float constantScaleFactor = 1;  // ConstantPixelSize only

    // Screen pixels per canvas unit for the current screen size (engine::Screen).
    float scaleFactor() const;
    static float scaleFor(int screenWidth, int screenHeight, Vec2 reference, float match);
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::ScaleMode> {
    static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize"};
};
