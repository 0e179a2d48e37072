#pragma once
// A group of warning lamps. Each lamp is a child entity of this one (level data
// may list more in `Warninglights`); a lamp's first child is its light, the part
// that is switched. Once the level has loaded, the lights show while an enemy is
// chasing (`IsChangeEnvironmentLight`) and a vision cone has someone registered
// (`IsNpcFindPlayer`), with the sound "alarm" once per alert, and are hidden
// otherwise. A lamp without a light child is skipped.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class Warninglight : public engine::Behaviour {
  public:
    static constexpr const char* kAlarmSound = "alarm";

    void Start() override;
    void Update() override;

    std::vector<engine::Ref<engine::Entity>> Warninglights;
    bool isChangeSound = false;

    // Whether the lights are shown now (for the driver and tests).
    bool lit() const { return lit_; }

  private:
    void showLights(bool on);

    bool lit_ = false;
};
