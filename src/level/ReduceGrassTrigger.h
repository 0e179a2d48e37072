#pragma once
// A one-shot trigger (its entity needs a box volume) that binds the level's
// GrassManager: the player's first walk-in starts the grass removal, and the box
// switches off so that it never fires again.
//
//   - name: GrassClock
//     components:
//       - {type: BoxCollider, isTrigger: true, center: [0, 0.5, 0], size: [6, 1, 1]}
//       - {type: ReduceGrassTrigger}
#include "engine/core/Behaviour.h"

class ReduceGrassTrigger : public engine::Behaviour {
  public:
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    bool fired_ = false;
};
