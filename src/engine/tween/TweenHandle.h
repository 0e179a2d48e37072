#pragma once
// A game code handle on a tween, with the chained settings:
//   Tweens::LocalMove(t, to, 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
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

    TweenHandle SetEase(Ease ease);
    // By name, as level data writes it; an unknown name logs an error and keeps the ease.
    TweenHandle SetEase(std::string_view easeName);
    // Plays in all (-1 forever); see Tween::loops.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle SetDelay(float seconds);
    // The end value becomes an offset from the start value.
    TweenHandle SetRelative(bool relative = true);
    // Runs once, after the last loop; not when the tween is killed without completing.
    TweenHandle OnComplete(std::function<void()> callback);

    void Kill(bool complete = false);
    bool IsActive() const { return tween_ && tween_->isActive(); }
    bool IsComplete() const { return tween_ && tween_->isComplete(); }
    explicit operator bool() const { return tween_ != nullptr; }
    const std::shared_ptr<Tween>& tween() const { return tween_; }

  private:
    std::shared_ptr<Tween> tween_;
};

}  // namespace engine
