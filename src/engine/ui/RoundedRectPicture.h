#pragma once
// Generated pictures with rounded corners, so that flat buttons and panels look
// rounded: a white rounded rectangle (tinted by the image colour) or a copy of a
// picture with its corners cut round. Pictures are shared while in use, keyed by
// their size and radius.
#include <memory>

#include "engine/data/Bitmap.h"

namespace engine::ui {

class RoundedRectPicture {
  public:
    // A white rectangle of `width` x `height` canvas units with round corners of
    // `radius` units, its edge smoothed over a pixel. Generated at most 256 pixels
    // on its longer side (scaled evenly, so the corners stay round when stretched
    // back over the element).
    static std::shared_ptr<engine::Bitmap> flat(float width, float height, float radius);
    // `picture` with elliptical corners of radius (radiusX, radiusY) in its own
    // pixels: round on screen once the picture is stretched over its element.
    static std::shared_ptr<engine::Bitmap> masked(const std::shared_ptr<engine::Bitmap>& picture,
                                                 float radiusX, float radiusY);
    // Coverage 0..1 of the pixel at (x, y) of a w x h rectangle with corners (rx, ry).
    static float coverage(int x, int y, int w, int h, float rx, float ry);
};

}  // namespace engine::ui
