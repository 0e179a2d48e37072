/*
 * Adds up frame time to a duration and reports completion to signedTimer, which runs the handlers.
 */
#include "framework/NormalTimer.h"

#include <algorithm>
#include <cmath>

NormalTimer::NormalTimer(float value) : durationTime_(std::max(0.0f, value)) {}

void NormalTimer::OnUpdate(float deltalTime) {
    // A NaN step would stick in timer_, and the comparison with the duration could then never
    // succeed.
    if (timer_ >= durationTime_ || std::isnan(deltalTime)) return;
    timer_ += deltalTime;
    const bool finished = timer_ >= durationTime_;
    // Clamped before the handlers run, so that a finish handler never reads more than the
    // duration either.
    timer_ = std::clamp(timer_, 0.0f, durationTime_);
    signedTimer.OnUpdate(finished);
}

float NormalTimer::GetRatioComplete() const {
    if (durationTime_ <= 0.0f) return 1.0f;
    return timer_ / durationTime_;
}

void NormalTimer::Reset() {
    timer_ = 0.0f;
    // A duration of 0 is complete even at time 0, so the signal stays true.
    signedTimer.OnUpdate(durationTime_ <= 0.0f);
}

void NormalTimer::SetFinish() {
    timer_ = durationTime_;
    signedTimer.OnUpdate(true);
}

void NormalTimer::SetTimer(float now) {
    timer_ = std::max(0.0f, now);
}

void NormalTimer::SetDurationTime(float now) {
    durationTime_ = std::max(0.0f, now);
}
