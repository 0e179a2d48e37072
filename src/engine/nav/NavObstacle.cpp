/*
 * Ties a carving to the component's enabled state: enabling registers it with the world's
 * NavSystem, disabling withdraws it, and the reflected box fields carry value limits.
 */
#include "engine/nav/NavObstacle.h"

#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace engine {

void NavObstacle::OnEnable() {
    NavSystem::of(world()).addObstacle(*this);
}

void NavObstacle::OnDisable() {
    NavSystem::of(world()).removeObstacle(*this);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::NavObstacle, "NavObstacle") {
    t.base<engine::Component>()
        .field("center", &engine::NavObstacle::center).range(-100000, 100000)
        .field("size", &engine::NavObstacle::size).range(0, 10000);
}
