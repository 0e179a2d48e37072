#pragma once
// One turning piece of a rotation station (`PropRotationCon` on the parent).
// While it is the current piece and the player is at the station it turns about
// its own up axis at `speed` degrees a second. A tap on the world while its
// marker (`PropRotationTrigger`, its first child) is in the zone locks it: the
// station's count goes up 0.05 s later ("EventInvoke"), once however quickly the
// taps come. A tap with the marker out pauses or resumes it.
#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class Material;
}

class PropRotationCon;

class SpRotation : public engine::Behaviour {
  public:
    static constexpr float kHandOverDelay = 0.05f;

    void Start() override;
    void Update() override;
    void EventInvoke();
    bool current() const;

    int thisNumber = 0;
    float speed = 0;
    float saveSpeed = 0;
    bool isClick = false;
    bool isSuccess = false;
    std::shared_ptr<engine::Material> saveMat;
    PropRotationCon* prop() const;

  private:
    void tapped();
    bool handOverPending_ = false;
};
