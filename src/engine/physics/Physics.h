#pragma once
// Physics queries against a world's volumes (see PhysicsSystem.h). Each query comes in
// two forms: one naming the world, one using the current world.
//
// - Layer masks are bit sets of layers: bit k selects layer k; AllLayers selects all.
//   GetMask({"JumpWall"}) turns layer names from the project settings into a mask.
// - Queries see trigger volumes unless `queryTriggers` is false.
// - A ray reports the volume it enters first within `maxDistance` (a hit exactly at
//   maxDistance counts); a ray that starts inside a volume does not hit that volume.
//   The direction need not be unit length; a zero or non-finite direction, a negative
//   distance or a non-finite origin finds nothing.
// - A sphere overlap lists every volume that overlaps or touches the sphere: volumes
//   whose surface lies within OverlapTolerance (0.1 mm) of the sphere's surface count,
//   so a volume exactly touching the sphere's edge is found despite rounding. Results
//   come in registration order (the order in which the volumes became live).
// - Queries see volumes where the last physics step (or SyncTransforms) left them. A
//   volume that became live is seen at once; one that stopped being live is gone at once.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class World;

class Physics {
  public:
    static constexpr uint32_t AllLayers = ~0u;
    static constexpr float OverlapTolerance = 1e-4f;

    static bool raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance,
                        uint32_t layerMask, RaycastHit& hit, bool queryTriggers = true);
    static bool raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                        uint32_t layerMask = AllLayers, bool queryTriggers = true);
    // Every volume the ray enters within maxDistance, nearest first (equal distances in
    // registration order).
    static std::vector<RaycastHit> raycastAll(World& world, Vec3 origin, Vec3 direction,
                                              float maxDistance = INFINITY,
                                              uint32_t layerMask = AllLayers,
                                              bool queryTriggers = true);
    static std::vector<Collider*> overlapSphere(World& world, Vec3 center, float radius,
                                                uint32_t layerMask = AllLayers,
                                                bool queryTriggers = true);
    // Brings every volume in line with its entity's transform now, for queries made after
    // moving things within a frame.
    static void syncTransforms(World& world);

    // The same against the current world (nothing found when there is none).
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                        RaycastHit& hit, bool queryTriggers = true);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                        uint32_t layerMask = AllLayers, bool queryTriggers = true);
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = INFINITY,
                                              uint32_t layerMask = AllLayers,
                                              bool queryTriggers = true);
    static std::vector<Collider*> overlapSphere(Vec3 center, float radius,
                                                uint32_t layerMask = AllLayers,
                                                bool queryTriggers = true);
    static void syncTransforms();

    // A mask of the named layers (project settings); unknown names are logged and left out.
    static uint32_t GetMask(std::initializer_list<const char*> layerNames);
    static uint32_t GetMask(const std::vector<std::string>& layerNames);
};

}  // namespace engine
