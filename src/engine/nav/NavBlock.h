#pragma once
// A static obstacle of the level (a wall, a crate): its box (`center`, `size` in
// the entity's frame) is cut out of the navigation mesh when the mesh is built,
// together with a margin of the agent radius. For things that move or switch
// off, use NavObstacle.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {

class NavBlock : public Component {
  public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
};

}  // namespace engine
