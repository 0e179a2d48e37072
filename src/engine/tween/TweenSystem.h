#pragma once
// Runs the world's tweens in step 6 of the frame, in the order they were created.
// A tween created during the pass (from a completion callback, say) waits for the
// next pass; one created earlier in the frame (an update, a Routine) gets its first
// advance in this frame's pass, with the whole frame time. Tweens run whether or not
// their target's entity is active; a tween whose target was destroyed is dropped
// without its callback. Game code reaches it through Tweens.
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class Object;

class TweenSystem : public WorldSystem {
  public:
    void add(std::shared_ptr<Tween> tween);
    // Kills every tween of `target`; returns how many were running.
    int kill(const Object* target, bool complete = false);
    // Tweens not yet over (including those still waiting for their first advance).
    int activeCount() const;

    void onTweens(float dt) override;

  private:
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace engine
