#include "engine/tween/TweenHandle.h"

#include <string>

#include "engine/services/Log.h"

namespace engine {

TweenHandle TweenHandle::SetEase(Ease ease) {
    if (tween_) tween_->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetEase(std::string_view easeName) {
    if (auto ease = easeFromName(easeName)) return SetEase(*ease);
    Log::error("unknown ease \"" + std::string(easeName) + "\"; keeping " +
               std::string(engine::easeName(tween_ ? tween_->ease : Ease::OutQuad)));
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) {
    if (tween_) {
        tween_->loops = loops < 0 ? -1 : loops;
        tween_->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) {
    if (tween_) tween_->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) {
    if (tween_) tween_->relative = relative;
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) {
    if (tween_ && tween_->isActive()) tween_->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (tween_) tween_->kill(complete);
}

}  // namespace engine
