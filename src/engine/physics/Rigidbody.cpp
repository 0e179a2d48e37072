/*
 * Ties a body's component lifetime to the physics system and moves it through its transform.
 * Enabling registers the body; disabling and destruction withdraw it. The move methods only store
 * a target, and integrate applies it at the next step before adding velocity, so both can act in
 * one step.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

Rigidbody::~Rigidbody() {
    leavePhysicsSystem();
}

Vec3 Rigidbody::position() const {
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}
void Rigidbody::movePosition(Vec3 p) {
    // A later call before the step replaces the earlier target, so only the last one is applied.
    pendingPosition_ = p;
}
void Rigidbody::moveRotation(Quat q) {
    pendingRotation_ = q.normalized();
}

// Volumes below may have been registered before this body existed: tell the world.
void Rigidbody::Awake() {
    world().systemOrAdd<PhysicsSystem>().bodiesChanged();
}

void Rigidbody::OnEnable() {
    world().systemOrAdd<PhysicsSystem>().addBody(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->removeBody(*this, false);
}

void Rigidbody::OnDestroy() {
    // Goes through the world rather than physics_, so the system is told even when this body is
    // not registered for stepping.
    if (World::hasCurrent())
        if (PhysicsSystem* pw = world().system<PhysicsSystem>()) pw->removeBody(*this, true);
}

void Rigidbody::leavePhysicsSystem() {
    if (physics_) physics_->removeBody(*this, true);
}

void Rigidbody::integrate(float dt) {
    Transform& t = transform();
    const bool freeze[3] = {hasConstraint(constraints, RigidbodyConstraints::FreezePositionX),
                            hasConstraint(constraints, RigidbodyConstraints::FreezePositionY),
                            hasConstraint(constraints, RigidbodyConstraints::FreezePositionZ)};
    if (pendingPosition_) {
        Vec3 target = *pendingPosition_;
        pendingPosition_.reset();
        if (!isKinematic) {
            Vec3 now = t.position();
            // Frozen axes take the current value: with Y frozen at 2, a target of (5, 9, 1)
            // becomes (5, 2, 1).
            for (int i = 0; i < 3; ++i)
                if (freeze[i]) target[i] = now[i];
        }
        t.setPosition(target);
    }
    if (pendingRotation_) {
        t.setRotation(*pendingRotation_);
        pendingRotation_.reset();
    }
    // A kinematic body has only its pending moves applied; its velocity is left as it is.
    if (isKinematic) return;
    for (int i = 0; i < 3; ++i)
        if (freeze[i]) velocity[i] = 0;
    // With drag 5 and a step of 0.02 velocity keeps 0.9 of itself. The floor at zero stops a large
    // drag from reversing it.
    if (drag > 0) velocity *= std::max(0.0f, 1.0f - drag * dt);
    if (velocity.x != 0 || velocity.y != 0 || velocity.z != 0)
        t.setPosition(t.position() + velocity * dt);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::Rigidbody, "Rigidbody") {
    t.base<engine::Component>()
        .field("mass", &engine::Rigidbody::mass).range(0, 1000000)
        .field("drag", &engine::Rigidbody::drag).range(0, 10000)
        .field("isKinematic", &engine::Rigidbody::isKinematic)
        .field("constraints", &engine::Rigidbody::constraints).range(0, 126)
        .field("velocity", &engine::Rigidbody::velocity);
}
