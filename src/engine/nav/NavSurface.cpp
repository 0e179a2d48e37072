/*
 * Creates the world's navigation system on waking if there is none yet, and reflects the box
 * fields with their limits.
 */
#include "engine/nav/NavSurface.h"

#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

void engine::NavSurface::Awake() {
    NavSystem::of(world());
}

TIPTOE_TYPE_NAMED(engine::NavSurface, "NavSurface") {
    t.base<engine::Component>()
        .field("center", &engine::NavSurface::center).range(-100000, 100000)
        .field("size", &engine::NavSurface::size).range(0, 10000);
}
