/*
 * Connects lights to their world's Renderer: enabling a light adds it there, creating the Renderer
 * if needed, and disabling removes it.
 */
#include "engine/render/Light.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

Vec3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    world().systemOrAdd<Renderer>().add(this);
}
void Light::OnDisable() {
    // Looks the Renderer up without adding one, so disabling a light never creates it.
    if (Renderer* r = world().system<Renderer>()) r->remove(this);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::Light, "Light") {
    t.base<engine::Component>()
        .field("colour", &engine::Light::colour)
        .field("intensity", &engine::Light::intensity).range(0, 100)
        .field("shadows", &engine::Light::shadows)
        .field("shadowStrength", &engine::Light::shadowStrength).range(0, 1);
}
