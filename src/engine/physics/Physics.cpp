/*
 * Static entry points for physics queries, which hold no state and pass each call to the
 * PhysicsSystem of a world. Overloads that take a World go straight to its system; those without
 * one use the current world, and with none they report no hit, return an empty list or do nothing.
 * GetMask stands apart: it needs no world and builds masks from the project settings.
 */
#include "engine/physics/Physics.h"

#include "engine/services/Log.h"
#include "engine/data/ProjectSettings.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
PhysicsSystem& systemOf(World& world) {
    return world.systemOrAdd<PhysicsSystem>();
}
}  // namespace

bool Physics::raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
                      uint32_t layerMask, RaycastHit& hit, bool queryTriggers) {
    // Reset before the query, so that a miss cannot leave the caller holding the data of an
    // earlier hit.
    hit = RaycastHit{};
    return systemOf(world).raycast(origin, direction, maxDistance, &hit, layerMask, queryTriggers);
}

bool Physics::raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
                      uint32_t layerMask, bool queryTriggers) {
    // The null hit pointer marks a query that wants only the yes or no answer.
    return systemOf(world).raycast(origin, direction, maxDistance, nullptr, layerMask,
                                   queryTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(World& world, Vec3 origin, Vec3 direction,
                                            float maxDistance, uint32_t layerMask,
                                            bool queryTriggers) {
    return systemOf(world).raycastAll(origin, direction, maxDistance, layerMask, queryTriggers);
}

std::vector<Collider*> Physics::overlapSphere(World& world, Vec3 center, float radius,
                                              uint32_t layerMask, bool queryTriggers) {
    return systemOf(world).overlapSphere(center, radius, layerMask, queryTriggers);
}

void Physics::syncTransforms(World& world) {
    systemOf(world).syncTransforms();
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, bool queryTriggers) {
    // Reset here as well, because without a current world the && below never reaches the overload
    // that would do it.
    hit = RaycastHit{};
    // The order matters: World::current() is evaluated only once hasCurrent() has returned true.
    // Passing the world as first argument selects the overload above, so this does not call
    // itself.
    return World::hasCurrent() &&
           raycast(World::current(), origin, direction, maxDistance, layerMask, hit, queryTriggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      bool queryTriggers) {
    return World::hasCurrent() &&
           raycast(World::current(), origin, direction, maxDistance, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, bool queryTriggers) {
    if (!World::hasCurrent()) return {};
    return raycastAll(World::current(), origin, direction, maxDistance, layerMask, queryTriggers);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                              bool queryTriggers) {
    if (!World::hasCurrent()) return {};
    return overlapSphere(World::current(), center, radius, layerMask, queryTriggers);
}

void Physics::syncTransforms() {
    if (World::hasCurrent()) syncTransforms(World::current());
}

uint32_t Physics::GetMask(std::initializer_list<const char*> layerNames) {
    return ProjectSettings::instance().layerMask(layerNames);
}

// Looks each name up itself, so an unknown one is logged and skipped while the others still count.
// With one known name on layer 4 and one unknown, the result is 16; if no name is known, or the
// list is empty, it is 0, which selects no layer.
uint32_t Physics::GetMask(const std::vector<std::string>& layerNames) {
    const ProjectSettings& settings = ProjectSettings::instance();
    uint32_t mask = 0;
    for (const std::string& n : layerNames) {
        if (auto layer = settings.layer(n))
            mask |= 1u << *layer;
        else
            Log::error("unknown layer name \"" + n + "\"");
    }
    return mask;
}

}  // namespace engine
