/*
 * Registers ImageEffect with the type registry as a Component type.
 */
#include "engine/render/ImageEffect.h"

#include "engine/reflection/TypeRegistry.h"

TIPTOE_TYPE_NAMED(engine::ImageEffect, "ImageEffect") {
    t.base<engine::Component>();
}
