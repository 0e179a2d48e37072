#pragma once
// Tints an enemy's vision cone by what the enemy is doing: `patrolColour` (pale
// yellow) while it patrols or stands, `alertColour` (red) while it chases, charges
// or attacks. Sits on the cone's drawing entity; the enemy is the nearest EnemyAI
// up the parents. The alpha of each colour is the cone's transparency.
//
//   - type: ViewConeColour
//     patrolColour: [1, 0.93, 0.45, 0.5]
//     alertColour: [1, 0.12, 0.12, 0.65]
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rgba.h"

namespace engine {
class MeshRenderer;
}

class EnemyAI;

class ViewConeColour : public engine::Behaviour {
  public:
    void Start() override;
    void LateUpdate() override;

    engine::Rgba patrolColour{1, 0.93f, 0.45f, 0.5f};
    engine::Rgba alertColour{1, 0.12f, 0.12f, 0.65f};

  private:
    engine::Ref<EnemyAI> enemy_;
    engine::Ref<engine::MeshRenderer> renderer_;
};
