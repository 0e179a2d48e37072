/*
 * Draws an element as a single quad showing its picture or a flat colour. populate skips images
 * with no alpha or no area, then uses the picture itself or, for a positive corner radius, the
 * generated one from roundedFor. That one is cached until the source, its version, the size or the
 * radius changes.
 */
#include "engine/ui/Image.h"

#include "engine/math/Mathf.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundedRectPicture.h"

namespace engine::ui {

void Image::setNativeSize() {
    if (picture) rectTransform().setSizeDelta({float(picture->width()), float(picture->height())});
}

std::shared_ptr<engine::Bitmap> Image::roundedFor(const Rect& rect) {
    const engine::Bitmap* source = picture.get();
    unsigned version = picture ? picture->version() : 0;
    if (rounded_ && source == roundedSource_ && version == roundedVersion_ &&
        rect.width == roundedW_ && rect.height == roundedH_ && cornerRadius == roundedR_)
        return rounded_;
    if (picture) {
        // Sides count as at least 1 so the divisions below can't hit zero. The radius is capped at
        // half the shorter side, then scaled to picture pixels per axis: radius 10 on a 100 x 50
        // rectangle with a 200 x 200 picture gives 20 across and 40 up.
        float w = std::max(rect.width, 1.0f), h = std::max(rect.height, 1.0f);
        float r = std::min(cornerRadius, std::min(w, h) * 0.5f);
        rounded_ = RoundedRectPicture::masked(picture, r * picture->width() / w,
                                              r * picture->height() / h);
    } else {
        rounded_ = RoundedRectPicture::flat(rect.width, rect.height, cornerRadius);
    }
    roundedSource_ = source;
    roundedVersion_ = version;
    roundedW_ = rect.width;
    roundedH_ = rect.height;
    roundedR_ = cornerRadius;
    return rounded_;
}

void Image::populate(const DrawContext& context, CanvasDrawList& out) {
    Rgba c = drawnColour();
    if (c.a <= 0 || context.rect.width == 0 || context.rect.height == 0) return;
    CanvasQuad q = quadFor(context, context.rect);
    q.image = cornerRadius > 0 ? roundedFor(context.rect) : picture;
    q.colour = c;
    q.radialFill = fillType == FillType::Radial360 ? Mathf::Clamp01(fillAmount) : 1.0f;
    out.quads.push_back(std::move(q));
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::Image, "Image") {
    using engine::ui::Image;
    t.base<engine::ui::Graphic>()
        .field("picture", &Image::picture)
        .field("fillType", &Image::fillType)
        .field("fillAmount", &Image::fillAmount).range(0, 1)
        .field("cornerRadius", &Image::cornerRadius).range(0, 10000)
        .op("SetNativeSize", &Image::setNativeSize);
}
