/*
 * Passes an agent's requests on to the world's NavSystem and registers the component's fields for
 * level data. Enabling adds the agent to the system and disabling removes it. The queries and
 * commands between them depend on slot_, the agent's index in the Detour crowd: while it is
 * negative they answer with a neutral value or do nothing. warp() tests for an enabled agent
 * instead, so it can also put an unplaced agent on the mesh.
 */
#include "engine/nav/NavAgent.h"

#include <DetourCrowd.h>

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"

namespace engine {

bool NavAgent::setDestination(Vec3 target) {
    if (slot_ < 0) {
        offMesh_.warn([this] {
            return "navigation: agent \"" + entity().path() + "\" is not on a navigation mesh" +
                   (isActiveAndEnabled() ? "" : " (it is disabled)") + "; its destination is ignored";
        });
        return false;
    }
    return NavSystem::of(world()).setDestination(*this, target);
}

Vec3 NavAgent::destination() const {
    return hasPath() ? destination_ : transform().position();
}

bool NavAgent::hasPath() const {
    if (slot_ < 0) return false;
    return NavSystem::of(world()).agentHasPath(*this);
}

float NavAgent::remainingDistance() const {
    if (slot_ < 0) return 0;
    return NavSystem::of(world()).remaining(*this, 64);
}

Vec3 NavAgent::velocity() const {
    if (slot_ < 0) return {};
    // getAgent() takes a crowd index, so the slot test above has to come first; -1 names no agent.
    const float* v = NavSystem::of(world()).crowd_->getAgent(slot_)->vel;
    return {v[0], v[1], v[2]};
}

bool NavAgent::isOnOffMeshLink() const {
    if (slot_ < 0) return false;
    return NavSystem::of(world()).crowd_->getAgent(slot_)->state == DT_CROWDAGENT_STATE_OFFMESH;
}

bool NavAgent::warp(Vec3 position) {
    if (!isActiveAndEnabled()) return false;
    NavSystem& nav = NavSystem::of(world());
    nav.unplace(*this);
    if (!nav.place(*this, position, true)) return false;
    // place() has succeeded by now, so slot_ is a crowd index again. npos is the point on the mesh
    // surface; baseOffset lifts the entity above it.
    const float* p = nav.crowd_->getAgent(slot_)->npos;
    transform().setPosition(Vec3{p[0], p[1] + baseOffset, p[2]});
    // Records this jump as the agent's own write, so that it does not look like a move made by
    // someone else.
    lastWritten_ = transform().position();
    return true;
}

void NavAgent::resetPath() {
    if (slot_ >= 0) NavSystem::of(world()).resetPath(*this);
}

void NavAgent::OnEnable() {
    NavSystem::of(world()).addAgent(*this);
}

void NavAgent::OnDisable() {
    NavSystem::of(world()).removeAgent(*this);
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::NavAgent, "NavAgent") {
    using engine::NavAgent;
    // destination is a property, not a field: writing it runs setDestination() and so looks for a
    // path.
    t.base<engine::Component>()
        .field("speed", &NavAgent::speed).range(0, 100)
        .field("acceleration", &NavAgent::acceleration).range(0, 10000)
        .field("angularSpeed", &NavAgent::angularSpeed).range(0, 100000)
        .field("stoppingDistance", &NavAgent::stoppingDistance).range(0, 1000)
        .field("radius", &NavAgent::radius).range(0.01, 100)
        .field("height", &NavAgent::height).range(0.01, 100)
        .field("baseOffset", &NavAgent::baseOffset).range(-100, 100)
        .field("areaMask", &NavAgent::areaMask)
        .field("isStopped", &NavAgent::isStopped)
        .field("updateRotation", &NavAgent::updateRotation)
        .field("obstacleAvoidance", &NavAgent::obstacleAvoidance)
        .property("destination", &NavAgent::destination, &NavAgent::setDestinationValue);
}
