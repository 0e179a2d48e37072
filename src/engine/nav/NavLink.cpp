/*
 * Turns the link's local end points into world space and ties its registration with the world's
 * NavSystem to the component being enabled.
 */
#include "engine/nav/NavLink.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace engine {

// Worked out from the transform on each call, so the result follows the entity as it moves, turns
// or scales.
Vec3 NavLink::worldStart() const {
    return transform().transformPoint(start);
}

Vec3 NavLink::worldEnd() const {
    return transform().transformPoint(end);
}

void NavLink::OnEnable() {
    NavSystem::of(world()).addLink(*this);
}

void NavLink::OnDisable() {
    NavSystem::of(world()).removeLink(*this);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::NavLink, "NavLink") {
    t.base<engine::Component>()
        .field("start", &engine::NavLink::start)
        .field("end", &engine::NavLink::end)
        .field("radius", &engine::NavLink::radius).range(0, 100)
        .field("bidirectional", &engine::NavLink::bidirectional)
        .field("area", &engine::NavLink::area).range(0, 63)
        .required("start")
        .required("end");
}
