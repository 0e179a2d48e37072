#pragma once
// The two sides of an obstacle edge that a vision cone's bisection found: the last
// sample on the near ray's side and the last on the far ray's side, in world
// space; (0, 0, 0) for a side no sample fell on.
#include "engine/math/Vec3.h"

struct EdgeInfo {
    engine::Vec3 pointA{};
    engine::Vec3 pointB{};
};
