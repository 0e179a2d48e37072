#pragma once
// A sphere volume. Under a non-uniform scale the radius grows with the largest axis.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    ColliderShapeDesc shapeDesc() const override;
};

}  // namespace engine
