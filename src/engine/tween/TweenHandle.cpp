/*
 * Each setter writes straight into the shared tween and returns another handle on it, so a chain
 * of calls keeps configuring one tween.
 */
#include "engine/tween/TweenHandle.h"

#include <string>

#include "engine/services/Log.h"

namespace engine {

TweenHandle TweenHandle::setEase(Ease ease) {
    if (tween_) tween_->ease = ease;
    return *this;
}

TweenHandle TweenHandle::setEase(std::string_view easeName) {
    if (auto ease = easeFromName(easeName)) return setEase(*ease);
    // The message names the ease that stays in force; an empty handle has none, so OutQuad stands
    // in.
    Log::error("unknown ease \"" + std::string(easeName) + "\"; keeping " +
               std::string(engine::easeName(tween_ ? tween_->ease : Ease::OutQuad)));
    return *this;
}

TweenHandle TweenHandle::setLoops(int loops, LoopType type) {
    if (tween_) {
        // Any negative count is stored as -1, so -5 also loops forever.
        tween_->loops = loops < 0 ? -1 : loops;
        tween_->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::setDelay(float seconds) {
    // NaN fails the comparison and becomes 0, as a negative delay does.
    if (tween_) tween_->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle TweenHandle::setRelative(bool relative) {
    if (tween_) tween_->relative = relative;
    return *this;
}

TweenHandle TweenHandle::onComplete(std::function<void()> callback) {
    // Once the tween is over, a new callback is dropped rather than run late.
    if (tween_ && tween_->isActive()) tween_->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::kill(bool complete) {
    if (tween_) tween_->kill(complete);
}

}  // namespace engine
