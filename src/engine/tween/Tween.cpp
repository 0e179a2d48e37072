/*
 * Runs one tween: advance() uses up the delay, has the driver read the start value once, then
 * turns elapsed time into eased progress for the driver to apply. The last play ends in finish(),
 * which kill(true) also uses. Driver hooks can end the tween, so its state is checked again after
 * them.
 */
#include "engine/tween/Tween.h"

#include <cmath>

namespace engine {

Tween::Tween(Object* target, float duration, Driver driver)
    : target_(target),
      life_(target ? target->lifeToken() : nullptr),
      duration_(duration > 0 ? duration : 0),
      driver_(std::move(driver)) {}

void Tween::beginOnce() {
    if (started_) return;
    started_ = true;
    if (driver_.begin) driver_.begin(relative);
}

void Tween::applyAt(double position) {
    if (duration_ <= 0) {
        driver_.apply(1);
        return;
    }
    double loop = std::floor(position / duration_);
    float t = static_cast<float>((position - loop * duration_) / duration_);
    // With duration 2 and position 3.5, loop is 1 and t is 0.75; a yoyo plays that loop backwards,
    // so t becomes 0.25.
    if (loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) t = 1 - t;
    driver_.apply(evaluateEase(ease, t));
}

void Tween::finish() {
    // Land exactly on the last play's end: the start after an even number of yoyo plays.
    bool backAtStart = loopType == LoopType::Yoyo && !endless() && totalPlays() % 2 == 0;
    driver_.apply(backAtStart ? 0.0f : 1.0f);
    complete_ = true;
    // complete_ is already set here, so a kill() made inside the callback returns at once.
    if (auto cb = std::move(onComplete)) cb();
}

bool Tween::advance(float dt) {
    if (!isActive()) return false;
    if (dt < 0 || !std::isfinite(dt)) dt = 0;
    if (delayLeft_ < 0) delayLeft_ = delay > 0 ? delay : 0;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return true;
        // With 0.1 s of delay left and a dt of 0.25, the remaining 0.15 s goes to the tween.
        dt = static_cast<float>(-delayLeft_);  // the rest of the frame counts
        delayLeft_ = 0;
    }
    beginOnce();
    if (!targetAlive() || killed_) return false;  // the start read may have gone wrong
    elapsed_ += dt;
    if (!endless() && elapsed_ >= static_cast<double>(duration_) * totalPlays()) {
        finish();
        return false;
    }
    applyAt(elapsed_);
    return isActive();
}

void Tween::kill(bool complete) {
    if (!isActive()) return;
    if (complete) {
        beginOnce();
        if (targetAlive() && !killed_) finish();
    }
    killed_ = true;
    onComplete = nullptr;
}

}  // namespace engine
