#pragma once
// A development aid on a camera rig: each press of the key A steps the rig's
// integer animation parameter "CamPosId" through 0, 1, 2, 3 and back to 0; what
// each value shows is up to the rig's animation. A is also the keyboard's
// steer-left, so the aid listens only in runs with developer keys switched on.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AnimationController;
}

class CamPosChange : public engine::Behaviour {
  public:
    static constexpr const char* kParameter = "CamPosId";
    static constexpr int kPositions = 4;

    void Awake() override;
    void Update() override;

    engine::Ref<engine::AnimationController> ani;
    int idNum = 0;
};
