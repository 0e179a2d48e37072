#pragma once
// A decoration that spins about its own up axis.
#include "engine/core/Behaviour.h"
#include "engine/math/SpinStep.h"

class Gold : public engine::Behaviour {
  public:
    static constexpr float kSpinDegreesPerSecond = 100;

    void Update() override;

  private:
    engine::SpinStep spin_{{0, kSpinDegreesPerSecond, 0}};
};
