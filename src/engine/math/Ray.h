#pragma once
#include "engine/math/Vec3.h"

namespace engine {

// A half-line in world space: origin and unit direction.
struct Ray {
    Vec3 origin;
    Vec3 direction;
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
