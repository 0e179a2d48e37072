#pragma once
// The shared state of one running tween: timing (duration, delay, loops), ease,
// completion callback and the two hooks that read and write the tweened value.
// Game code holds it through a TweenHandle and builds it through Tweens; the
// TweenSystem advances it in step 6 of every frame.
#include <functional>
#include <memory>

#include "engine/math/Ease.h"
#include "engine/core/Object.h"

namespace engine {

// Restart: every loop runs start -> end again. Yoyo: loops alternate start -> end
// and end -> start ("back and forth").
enum class LoopType { Restart, Yoyo };

class Tween {
  public:
    // How a tween touches its value. `begin` reads the start value (relative: the
    // end value is taken as an offset from it); `apply` writes the value at eased
    // progress p (0 = start, 1 = end; the back and elastic curves go beyond).
    struct Driver {
        std::function<void(bool relative)> begin;
        std::function<void(float p)> apply;
    };

    // `target` may be null for a tween of free-standing values; otherwise the tween
    // dies with it. A negative duration counts as 0.
    Tween(Object* target, float duration, Driver driver);

    // ---- settings, meant to be set before the first advance
    Ease ease = Ease::OutQuad;
    // Number of plays in all: 0 and 1 play once, -1 plays forever.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    bool relative = false;
    std::function<void()> onComplete;

    // ---- running
    // Moves the tween on by dt seconds of game time. The first advance after the
    // delay reads the start value. Returns false once the tween is over.
    bool advance(float dt);
    // Stops the tween. With complete = true it first jumps to its final value and runs
    // its completion callback (unless its target is already gone).
    void kill(bool complete = false);

    // Identity of the target for killing by target; compare only, it may be gone.
    const Object* target() const { return target_; }
    bool targetAlive() const { return !life_ || life_->alive; }
    // Neither finished, killed nor orphaned by its target's destruction.
    bool isActive() const { return !killed_ && !complete_ && targetAlive(); }
    // Ran its last loop, or was killed with complete = true.
    bool isComplete() const { return complete_; }
    bool started() const { return started_; }
    float duration() const { return duration_; }

  private:
    void beginOnce();
    void applyAt(double position);
    void finish();
    bool endless() const { return loops < 0 && duration_ > 0; }
    int totalPlays() const { return loops < 1 ? 1 : loops; }

    const Object* target_;
    std::shared_ptr<LifeToken> life_;
    float duration_;
    Driver driver_;
    double elapsed_ = 0;  // time since the delay ran out, across all loops
    double delayLeft_ = -1;
    bool started_ = false;
    bool killed_ = false;
    bool complete_ = false;
};

}  // namespace engine
