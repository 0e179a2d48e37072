#pragma once
// What the canvas toolkit hands the renderer each frame: screen-space quads in
// drawing order, per canvas, canvases sorted by sort order. The toolkit fills it
// headless; only drawing it needs GL.
#include <memory>
#include <vector>

#include "engine/data/Bitmap.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec2.h"
#include "engine/render/RenderTexture.h"

namespace engine {

struct CanvasQuad {
    Vec2 corners[4];  // screen pixels, origin bottom-left: bottom-left, bottom-right, top-right,
                      // top-left
    Vec2 uv[4];       // texture coordinates matching the corners (0,0 = top-left of the picture)
    std::shared_ptr<Bitmap> image;  // nullptr = flat colour
    // A camera's live picture, shown instead of `image` (RawImage).
    std::shared_ptr<RenderTexture> texture;
    Rgba colour;                   // tint, with alpha
    // Radial fill (0..1 of a full turn, clockwise from the top); 1 = whole quad.
    float radialFill = 1.0f;
    // Clip rectangle in screen pixels (x, y, w, h); w < 0 means no clipping.
    float clip[4] = {0, 0, -1, -1};
};

struct CanvasDrawList {
    std::vector<CanvasQuad> quads;
    void clear() { quads.clear(); }
};

}  // namespace engine
