#include "engine/tween/TweenSystem.h"

#include <algorithm>

namespace engine {

void TweenSystem::add(std::shared_ptr<Tween> tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

int TweenSystem::kill(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // By index: a completion callback may start new tweens on the same target.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (t->target() == target && t->isActive()) {
            t->kill(complete);
            ++n;
        }
    }
    return n;
}

int TweenSystem::activeCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->isActive(); }));
}

void TweenSystem::onTweens(float dt) {
    // Only the tweens that existed when the pass began; the list may grow meanwhile.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        t->advance(dt);
    }
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->isActive(); });
}

}  // namespace engine
