/*
 * Registers a volume with its world's physics system on enable and takes it out on disable, on
 * destroy or in the destructor. These exits share leavePhysicsSystem, which does nothing while
 * `physics_` is null.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    // Covers a collider that is destroyed while still registered, without OnDisable or OnDestroy
    // having run first.
    leavePhysicsSystem();
}

Rigidbody* Collider::attachedRigidbody() const {
    return entity().getComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    world().systemOrAdd<PhysicsSystem>().add(*this);
}

void Collider::OnDisable() {
    leavePhysicsSystem();
}

void Collider::OnDestroy() {
    leavePhysicsSystem();
}

void Collider::leavePhysicsSystem() {
    if (physics_) physics_->remove(*this);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::Collider, "Collider") {
    t.base<engine::Component>()
        .field("center", &engine::Collider::center)
        .field("isTrigger", &engine::Collider::isTrigger);
}
