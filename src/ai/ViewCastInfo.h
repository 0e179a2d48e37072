#pragma once
// One ray of a vision cone: whether it struck an obstacle, where it ended, how long
// it was and its global angle in degrees (0 along world +z, 90 along +x).
#include "engine/math/Vec3.h"

struct ViewCastInfo {
    bool hit = false;
    engine::Vec3 point{};
    float dst = 0;
    float angle = 0;
};
