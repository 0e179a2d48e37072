#include "engine/nav/NavBlock.h"

#include "engine/reflection/TypeRegistry.h"

TIPTOE_TYPE_NAMED(engine::NavBlock, "NavBlock") {
    t.base<engine::Component>()
        .field("center", &engine::NavBlock::center)
        .field("size", &engine::NavBlock::size);
}
