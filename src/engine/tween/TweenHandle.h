#pragma once
// A game code handle on a tween, with the chained settings:
//   Tweens::localMove(t, to, 0.5f).setEase(Ease::OutBack).setLoops(-1, LoopType::Yoyo);
// Copies share the tween. A default-constructed handle (or one from a call that
// failed) is empty: its setters do nothing and it reports neither active nor complete.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/math/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> tween) : tween_(std::move(tween)) {}

    TweenHandle setEase(Ease ease);
    // By name, as level data writes it; an unknown name logs an error and keeps the ease.
    TweenHandle setEase(std::string_view easeName);
    // Plays in all (-1 forever); see Tween::loops.
    TweenHandle setLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle setDelay(float seconds);
    // The end value becomes an offset from the start value.
    TweenHandle setRelative(bool relative = true);
    // Runs once, after the last loop; not when the tween is killed without completing.
    TweenHandle onComplete(std::function<void()> callback);

    void kill(bool complete = false);
    bool isActive() const { return tween_ && tween_->isActive(); }
    bool isComplete() const { return tween_ && tween_->isComplete(); }
    explicit operator bool() const { return tween_ != nullptr; }
    const std::shared_ptr<Tween>& tween() const { return tween_; }

  private:
    std::shared_ptr<Tween> tween_;
};

}  // namespace engine
