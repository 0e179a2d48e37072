#pragma once
// Evaluates every live AnimationController in step 8 of the frame, in the order they
// became live. Controllers register themselves while live; one that becomes live
// during the pass (from an animation event, say) waits for the next frame.
#include <vector>

#include "engine/core/WorldSystem.h"

namespace engine {

class AnimationController;

class AnimationSystem : public WorldSystem {
  public:
    void add(AnimationController* controller);
    void remove(AnimationController* controller);
    // Live controllers, in evaluation order.
    std::vector<AnimationController*> controllers() const;

    void onAnimation(float dt) override;

  private:
    std::vector<AnimationController*> controllers_;  // removed ones are nulled, then compacted
    bool evaluating_ = false;
};

}  // namespace engine
