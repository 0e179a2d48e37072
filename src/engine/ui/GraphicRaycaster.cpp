/*
 * Registers the raycaster for reflection, with the component's enabled flag as a property named
 * "enabled".
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/reflection/TypeRegistry.h"

TIPTOE_TYPE_NAMED(engine::ui::GraphicRaycaster, "GraphicRaycaster") {
    t.base<engine::Component>().property("enabled", &engine::ui::GraphicRaycaster::isEnabled,
                                         &engine::ui::GraphicRaycaster::setIsEnabled);
}
