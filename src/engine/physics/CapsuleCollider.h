#pragma once
// A capsule volume along one local axis (`direction` 0 = x, 1 = y, 2 = z). `height` is
// end to end, caps included; a height below twice the radius gives a sphere. Under scale
// the radius follows the larger of the two other axes and the height the capsule's axis.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShapeDesc shapeDesc() const override;
};

}  // namespace engine
