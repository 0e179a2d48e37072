/*
 * Ties a canvas to its world: waking attaches it to its entity's rectangle, enabling registers it
 * with the CanvasSystem, and disabling takes it out again.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Canvas::scaleFactor() const {
    if (auto* scaler = entity().getComponent<CanvasScaler>()) return scaler->scaleFactor();
    return 1.0f;
}

// Looks the rectangle up on first use and caches it, adding a RectTransform if the entity has
// none.
RectTransform& Canvas::rectTransform() {
    if (!rect_) {
        rect_ = RectTransform::of(entity());
        if (!rect_) rect_ = entity().addComponent<RectTransform>();
    }
    return *rect_;
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, since the canvas would otherwise find itself.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->entity().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::Awake() {
    rectTransform().setCanvasHere(this);
}

void Canvas::OnEnable() {
    world().systemOrAdd<CanvasSystem>().addCanvas(this);
    EventSystem::of(world());
}

void Canvas::OnDisable() {
    // Does not add a missing system, unlike OnEnable, as there would be nothing to remove from it.
    if (auto* s = world().system<CanvasSystem>()) s->removeCanvas(this);
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::Canvas, "Canvas") {
    t.base<engine::Component>()
        .field("renderMode", &engine::ui::Canvas::renderMode)
        .field("worldCamera", &engine::ui::Canvas::worldCamera)
        .field("sortOrder", &engine::ui::Canvas::sortOrder).range(-32768, 32767)
        .field("planeDistance", &engine::ui::Canvas::planeDistance).range(0, 100000);
}
