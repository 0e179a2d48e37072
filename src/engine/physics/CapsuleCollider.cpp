/*
 * Copies the capsule's local dimensions into a shape description, without clamping or scaling, and
 * registers its own fields with their ranges for reflection.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/reflection/TypeRegistry.h"

namespace engine {

ColliderShapeDesc CapsuleCollider::shapeDesc() const {
    // `size` keeps its default, so descriptions of two capsules can differ only in fields that a
    // capsule uses.
    ColliderShapeDesc d;
    d.shape = ColliderShape::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::CapsuleCollider, "CapsuleCollider") {
    t.base<engine::Collider>()
        .field("radius", &engine::CapsuleCollider::radius).range(0, 10000)
        .field("height", &engine::CapsuleCollider::height).range(0, 10000)
        .field("direction", &engine::CapsuleCollider::direction).range(0, 2);
}
