/*
 * Draws the camera's target texture as one quad over the element's rectangle, and leaves all
 * drawing to Image when there is no camera or no texture.
 */
#include "engine/ui/RawImage.h"

#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

void RawImage::populate(const DrawContext& context, CanvasDrawList& out) {
    std::shared_ptr<RenderTexture> texture = camera ? camera->targetTexture() : nullptr;
    if (!texture) {
        Image::populate(context, out);
        return;
    }
    Rgba c = drawnColour();
    // A fully transparent or zero-sized element adds no quad to the list.
    if (c.a <= 0 || context.rect.width == 0 || context.rect.height == 0) return;
    // The camera's picture has its first row at the bottom.
    CanvasQuad q = quadFor(context, context.rect, {0, 1}, {1, 0});
    q.texture = std::move(texture);
    q.colour = c;
    out.quads.push_back(std::move(q));
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::RawImage, "RawImage") {
    t.base<engine::ui::Image>().field("camera", &engine::ui::RawImage::camera);
}
