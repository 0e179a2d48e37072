/*
 * Ties an element's RectTransform to the one graphic drawn for it, and builds screen-space quads
 * for subclasses. Enabling claims the RectTransform's graphic slot; disabling gives it up and
 * invalidates the canvases. quadFor turns a local rectangle into four transformed corners with
 * texture coordinates and the clip.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() {
    RectTransform* rt = RectTransform::of(entity());
    if (!rt) rt = entity().addComponent<RectTransform>();
    return *rt;
}

void Graphic::Awake() {
    rectTransform();
}

void Graphic::OnEnable() {
    RectTransform& rt = rectTransform();
    if (rt.graphic() && rt.graphic() != this)
        Log::warn("Canvas element \"" + entity().path() +
                  "\" has more than one graphic; only the last one enabled is drawn");
    rt.setGraphic(this);
}

void Graphic::OnDisable() {
    // Clears the slot only while it still holds this graphic: if another was enabled later, its
    // claim must survive this call.
    if (RectTransform* rt = RectTransform::of(entity()); rt && rt->graphic() == this)
        rt->setGraphic(nullptr);
    // The last layout may point at this graphic, which may be about to go.
    if (auto* canvases = world().system<CanvasSystem>()) canvases->invalidate();
}

CanvasQuad Graphic::quadFor(const DrawContext& context, const Rect& local, Vec2 uvMin, Vec2 uvMax) {
    CanvasQuad q;
    const Affine2& m = context.matrix;
    // The corners go round the rectangle from (xMin, yMin), and the uv entries below follow the
    // same order, so one index must keep meaning one corner in both.
    q.corners[0] = m.apply({local.xMin(), local.yMin()});
    q.corners[1] = m.apply({local.xMax(), local.yMin()});
    q.corners[2] = m.apply({local.xMax(), local.yMax()});
    q.corners[3] = m.apply({local.xMin(), local.yMax()});
    // uv y grows downwards in the picture, so the bottom corners take uvMax.y.
    q.uv[0] = {uvMin.x, uvMax.y};
    q.uv[1] = {uvMax.x, uvMax.y};
    q.uv[2] = {uvMax.x, uvMin.y};
    q.uv[3] = {uvMin.x, uvMin.y};
    for (int i = 0; i < 4; ++i) q.clip[i] = context.clip[i];
    return q;
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::Graphic, "Graphic") {
    t.base<engine::Component>()
        .field("colour", &engine::ui::Graphic::colour)
        .field("raycastTarget", &engine::ui::Graphic::raycastTarget);
}
