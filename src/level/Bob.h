#pragma once
// Bobs an entity up and down around the local height it had when it was created:
// the model part of a pick-up, so the pick-up's own volume and its tweens stay put.
// Pick-ups side by side bob out of step: the phase follows the world position.
#include "engine/core/Behaviour.h"

class Bob : public engine::Behaviour {
  public:
    void Awake() override;
    void Update() override;

    float amplitude = 0.12f;  // metres above and below the rest height
    float period = 1.6f;      // seconds for one up-and-down

  private:
    float restY_ = 0;
    float phase_ = 0;
};
