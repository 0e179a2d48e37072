/*
 * Keeps the list of live controllers and evaluates them once per pass, staying valid when evaluate
 * itself adds or removes some.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimationController.h"

namespace engine {

void AnimationSystem::add(AnimationController* controller) {
    if (std::find(controllers_.begin(), controllers_.end(), controller) == controllers_.end())
        controllers_.push_back(controller);
}

void AnimationSystem::remove(AnimationController* controller) {
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it == controllers_.end()) return;
    // Erasing during a pass would shift the later entries down and make the loop skip one.
    if (evaluating_)
        *it = nullptr;
    else
        controllers_.erase(it);
}

std::vector<AnimationController*> AnimationSystem::controllers() const {
    std::vector<AnimationController*> out;
    for (auto* c : controllers_)
        if (c) out.push_back(c);
    return out;
}

void AnimationSystem::onAnimation(float dt) {
    evaluating_ = true;
    // The count is fixed and the loop goes by index because evaluate may append and reallocate the
    // vector.
    const size_t n = controllers_.size();
    for (size_t i = 0; i < n; ++i)
        if (AnimationController* c = controllers_[i]) c->evaluate(dt);
    evaluating_ = false;
    std::erase(controllers_, nullptr);
}

}  // namespace engine
