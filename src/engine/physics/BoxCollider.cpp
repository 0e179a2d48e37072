/*
 * Copies the box's local centre and edge lengths, unscaled, into a shape description, and
 * registers `size` for reflection with its range.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/reflection/TypeRegistry.h"

namespace engine {

ColliderShapeDesc BoxCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.shape = ColliderShape::Box;
    d.center = center;
    d.size = size;
    return d;
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::BoxCollider, "BoxCollider") {
    t.base<engine::Collider>().field("size", &engine::BoxCollider::size).range(0, 100000);
}
