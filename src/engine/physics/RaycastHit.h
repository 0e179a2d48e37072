#pragma once
// What a ray cast found: the point and surface normal where the ray entered the volume,
// the distance from the ray's origin, and the volume itself (valid for this frame).
#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class Entity;

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
};

}  // namespace engine
