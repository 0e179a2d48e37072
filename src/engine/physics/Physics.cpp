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

bool Physics::Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
                      uint32_t layerMask, RaycastHit& hit, bool queryTriggers) {
    hit = RaycastHit{};
    return systemOf(world).raycast(origin, direction, maxDistance, &hit, layerMask, queryTriggers);
}

bool Physics::Raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
                      uint32_t layerMask, bool queryTriggers) {
    return systemOf(world).raycast(origin, direction, maxDistance, nullptr, layerMask,
                                   queryTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(World& world, Vec3 origin, Vec3 direction,
                                            float maxDistance, uint32_t layerMask,
                                            bool queryTriggers) {
    return systemOf(world).raycastAll(origin, direction, maxDistance, layerMask, queryTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(World& world, Vec3 center, float radius,
                                              uint32_t layerMask, bool queryTriggers) {
    return systemOf(world).overlapSphere(center, radius, layerMask, queryTriggers);
}

void Physics::SyncTransforms(World& world) {
    systemOf(world).syncTransforms();
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, bool queryTriggers) {
    hit = RaycastHit{};
    return World::hasCurrent() &&
           Raycast(World::current(), origin, direction, maxDistance, layerMask, hit, queryTriggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                      bool queryTriggers) {
    return World::hasCurrent() &&
           Raycast(World::current(), origin, direction, maxDistance, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask, bool queryTriggers) {
    if (!World::hasCurrent()) return {};
    return RaycastAll(World::current(), origin, direction, maxDistance, layerMask, queryTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                              bool queryTriggers) {
    if (!World::hasCurrent()) return {};
    return OverlapSphere(World::current(), center, radius, layerMask, queryTriggers);
}

void Physics::SyncTransforms() {
    if (World::hasCurrent()) SyncTransforms(World::current());
}

uint32_t Physics::GetMask(std::initializer_list<const char*> layerNames) {
    return ProjectSettings::instance().layerMask(layerNames);
}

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
