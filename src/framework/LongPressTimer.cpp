/*
 * Held updates advance the base timer and any released update zeroes it, so partial holds never
 * add up.
 */
#include "framework/LongPressTimer.h"

LongPressTimer::LongPressTimer(float DurationTime) : ITimerBase(DurationTime) {}

bool LongPressTimer::IsFinish() const {
    return timer.timer() >= timer.DurationTime();
}

void LongPressTimer::OnUpdate(float deltaTime, bool state) {
    if (state) {
        timer.OnUpdate(deltaTime);
    } else {
        Reset();
    }
}
