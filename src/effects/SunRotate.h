#pragma once
// Turns its entity (the sun's light) steadily about its own x axis, so light and
// shadows sweep across the level.
//
//   - type: SunRotate
//     speed: 0.01   # turns per second
#include "engine/core/Behaviour.h"

class SunRotate : public engine::Behaviour {
  public:
    float speed = 0.7f;

    void Update() override;
};
