#pragma once
// A box volume: `size` is the full edge length along the entity's local axes, before scale.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vec3 size{1, 1, 1};

    ColliderShapeDesc shapeDesc() const override;
};

}  // namespace engine
