#pragma once
// A navigation link: an off-mesh connection between `start` and `end` (points in
// the entity's frame), in both directions unless `bidirectional` is off, of area
// 2 unless told otherwise. Agents whose area mask allows the area may path across
// it; they cross it in a straight line. The link exists while the component is
// enabled on an active entity and follows the entity. Both ends must lie within
// `radius` of walkable ground and no farther apart than one navigation tile.
// Level data must give both points.
#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/nav/NavArea.h"

namespace engine {

class NavLink : public Component {
  public:
    Vec3 start{0, 0, 0};
    Vec3 end{0, 0, 0};
    float radius = 0.5f;
    bool bidirectional = true;
    int area = NavArea::Link;

    Vec3 worldStart() const;
    Vec3 worldEnd() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
