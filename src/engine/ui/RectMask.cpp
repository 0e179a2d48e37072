/*
 * Counts one clipper on the entity's RectTransform while enabled, adding that component if absent,
 * and remembers the rectangle so that disabling releases the same one.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

void RectMask::OnEnable() {
    RectTransform* r = RectTransform::of(entity());
    if (!r) r = entity().addComponent<RectTransform>();
    r->addClipper();
    clipping_ = r;
}

void RectMask::OnDisable() {
    if (RectTransform* r = clipping_.get()) r->removeClipper();
    clipping_ = nullptr;
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::RectMask, "RectMask") {
    t.base<engine::Component>();
}
