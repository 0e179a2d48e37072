/*
 * Describes a sphere volume by its local centre and radius, with no scale applied here, and
 * registers the radius for reflection.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/reflection/TypeRegistry.h"

namespace engine {

ColliderShapeDesc SphereCollider::shapeDesc() const {
    ColliderShapeDesc d;
    d.shape = ColliderShape::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::SphereCollider, "SphereCollider") {
    t.base<engine::Collider>().field("radius", &engine::SphereCollider::radius).range(0, 10000);
}
