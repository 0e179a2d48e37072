#pragma once
// A decoration that spins about its own up axis.
#include "engine/core/Behaviour.h"

class Gold : public engine::Behaviour {
  public:
    static constexpr float kSpinDegreesPerSecond = 100;

    void Update() override;
};
