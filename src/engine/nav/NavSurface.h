#pragma once
// Marks walkable ground for the level's navigation mesh: the top face of a box
// (`center`, `size` in the entity's frame; a size of 0 upwards is a plane). Read
// when the mesh is built, as the scene loads; later moves do not change the mesh.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {

class NavSurface : public Component {
  public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 0, 1};

    // Makes sure the world has its navigation system, so the mesh is built.
    void Awake() override;
};

}  // namespace engine
