#pragma once
// A moving or switchable obstacle (a door leaf, a fence): its box (`center`,
// `size` in the entity's frame; only turns about the vertical axis count) is
// carved out of the navigation mesh while the component is enabled on an active
// entity, and the carving follows the entity as it moves. Agents and hand-steered
// characters both stop at it.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavObstacle : public Component {
  public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavSystem;
    unsigned int handle_ = 0;  // the carving in the tile cache, 0 when none
    NavMesh::Box carved_{};
};

}  // namespace engine
