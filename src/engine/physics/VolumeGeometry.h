#pragma once
// A volume's shape placed in the world: the exact ray and sphere tests that the query
// grid runs, and the bounds it files volumes under. Built from a collider's local
// description and its entity's world pose, the same way the Bullet objects are built.
#include <algorithm>
#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"

namespace engine {

struct VolumeGeometry {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center{};                                     // world centre
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // world directions of the local axes
    Vec3 halfExtents{};                                // box: half sizes along `axes`
    float radius = 0;                                  // sphere, capsule
    float halfSegment = 0;          // capsule: half the distance between the cap centres
    int axis = 1;                   // capsule: which of `axes` it runs along
    Vec3 boundsMin{}, boundsMax{};  // world axis-aligned bounds

    // `scale` is the entity's lossy scale; sizes use its magnitude, the centre its sign.
    static VolumeGeometry make(const ColliderShapeDesc& desc, Vec3 position, Quat rotation,
                               Vec3 scale);

    // Closest entry of the ray (unit `dir`) within [0, maxDistance]. A ray that starts
    // inside the volume does not hit it.
    bool raycast(Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) const {
        // Boxes (walls, crates) are most of a level: their test is inlined into queries.
        if (shape == ColliderShape::Box) return rayBox(origin, dir, maxDistance, distance, normal);
        return rayRound(origin, dir, maxDistance, distance, normal);
    }
    // Whether the volume comes within `radius + tolerance` of `point`.
    bool overlapsSphere(Vec3 point, float sphereRadius, float tolerance) const;
    // Whether two volumes overlap or come within `tolerance`, for the pairs that have a
    // short exact test (any with a sphere, capsule with capsule). False when the pair
    // has none (box with box or capsule), leaving `overlapping` untouched.
    static bool overlapTest(const VolumeGeometry& a, const VolumeGeometry& b, float tolerance,
                            bool& overlapping);
    // Capsule: the two cap centres.
    Vec3 segmentStart() const { return center - axes[axis] * halfSegment; }
    Vec3 segmentEnd() const { return center + axes[axis] * halfSegment; }

    bool rayBox(Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) const;
    bool rayRound(Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) const;
    bool sameShapeAs(const VolumeGeometry& o) const {
        return shape == o.shape && halfExtents == o.halfExtents && radius == o.radius &&
               halfSegment == o.halfSegment && axis == o.axis;
    }
};

// Slabs along the box's own axes. The entry is the latest slab entry; a ray that starts
// inside (entry before 0) or misses (entry after exit) finds nothing. Kept free of
// branches in the loop: for random rays each would be mispredicted half the time.
inline bool VolumeGeometry::rayBox(Vec3 origin, Vec3 dir, float maxDistance, float& distance,
                                   Vec3& normal) const {
    const Vec3 rel = origin - center;
    const float h[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float tEnter = -INFINITY, tExit = INFINITY;
    int enterAxis = 0;
    float enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        const float o = Vec3::dot(rel, axes[i]);
        float d = Vec3::dot(dir, axes[i]);
        d = d == 0 ? 1e-30f : d;  // parallel: the slab is all or nothing, no NaN
        const float inv = 1.0f / d;
        const float a = (-h[i] - o) * inv, b = (h[i] - o) * inv;
        const float tNear = std::min(a, b), tFar = std::max(a, b);
        const bool later = tNear > tEnter;
        tEnter = later ? tNear : tEnter;
        enterAxis = later ? i : enterAxis;
        enterSign = later ? (d > 0 ? -1.0f : 1.0f) : enterSign;  // the face against the ray
        tExit = std::min(tExit, tFar);
    }
    if (!(tEnter <= tExit) || tEnter < 0 || tEnter > maxDistance) return false;
    distance = tEnter;
    normal = axes[enterAxis] * enterSign;
    return true;
}

}  // namespace engine
