/*
 * Passes subscriptions and Reset on to the owned NormalTimer, so a derived timer that drives it
 * from OnUpdate gets its finish and reset handlers run without keeping handler lists of its own.
 */
#include "framework/ITimerBase.h"

ITimerBase::ITimerBase(float DurationTime) : timer(DurationTime) {}

bool ITimerBase::IsFinish() const {
    return false;
}

void ITimerBase::SubscribeFinish(const Handler<>& action) {
    timer.SubscribeFinish(action);
}

void ITimerBase::UnSubscribeFinish(const Handler<>& action) {
    timer.UnSubscribeFinish(action);
}

void ITimerBase::SubscribeReset(const Handler<>& action) {
    timer.SubscribeReset(action);
}

void ITimerBase::UnSubscribeReset(const Handler<>& action) {
    timer.UnSubscribeReset(action);
}

void ITimerBase::OnUpdate(float /*deltaTime*/, bool /*state*/) {}

void ITimerBase::Reset() {
    timer.Reset();
}
