#pragma once
// A picture or a flat colour over an element's rectangle, tinted by `colour`.
// Filled images show part of themselves: Radial360 a pie slice of `fillAmount`
// (0..1) of a full turn, growing clockwise from the top. A `cornerRadius` (canvas
// units) rounds the corners, with a generated picture.
#include <array>
#include <memory>

#include "engine/reflection/EnumNames.h"
#include "engine/data/Bitmap.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class FillType { Simple, Radial360 };

class Image : public Graphic {
  public:
    std::shared_ptr<engine::Bitmap> picture;  // nullptr = flat colour
    FillType fillType = FillType::Simple;
    float fillAmount = 1;
    float cornerRadius = 0;

    // Sizes the element to its picture's pixels.
    void setNativeSize();

    void populate(const DrawContext& context, CanvasDrawList& out) override;

  private:
    std::shared_ptr<engine::Bitmap> roundedFor(const Rect& rect);

    std::shared_ptr<engine::Bitmap> rounded_;
    const engine::Bitmap* roundedSource_ = nullptr;
    unsigned roundedVersion_ = 0;
    float roundedW_ = -1, roundedH_ = -1, roundedR_ = -1;
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::FillType> {
    static constexpr std::array names{"Simple", "Radial360"};
};
