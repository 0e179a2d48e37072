/*
 * Registers the box's centre and size for level data, with ranges that exclude negative sizes.
 */
#include "engine/nav/NavBlock.h"

#include "engine/reflection/TypeRegistry.h"

TIPTOE_TYPE_NAMED(engine::NavBlock, "NavBlock") {
    t.base<engine::Component>()
        .field("center", &engine::NavBlock::center).range(-100000, 100000)
        .field("size", &engine::NavBlock::size).range(0, 10000);
}
