#pragma once
// A one-shot trigger (its entity needs a box volume): the player's first walk-in
// brings `target` into play, typically a hidden group of enemies, and switches the
// box off so that it never fires again.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ActiveEnemy : public engine::Behaviour {
  public:
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Ref<engine::Entity> target;

  private:
    bool fired_ = false;
};
