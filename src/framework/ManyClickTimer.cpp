/*
 * Counts clicks in a bindable counter and uses the base timer only to measure the gap since the
 * last click. Counter changes go through WatchCounter to signedTimer, whose down and up signals
 * run FinishAction and ResetAction.
 */
#include "framework/ManyClickTimer.h"

#include <algorithm>
#include <limits>

ManyClickTimer::ManyClickTimer(int Count, float deltaTime)
    : ITimerBase(deltaTime), count_(std::max(1, Count)) {
    signedTimer.SubscribeDown(Handler<>::Of(this, &ManyClickTimer::OnClicksDone));
    signedTimer.SubscribeUp(Handler<>::Of(this, &ManyClickTimer::OnClicksReset));
    counter_.Subscribe(Handler<>::Of(this, &ManyClickTimer::WatchCounter), true);
}

bool ManyClickTimer::IsFinish() const {
    return counter_.Value() >= count_;
}

void ManyClickTimer::SubscribeFinish(const Handler<>& action) {
    FinishAction.Add(action);
}

void ManyClickTimer::UnSubscribeFinish(const Handler<>& action) {
    FinishAction.Remove(action);
}

void ManyClickTimer::SubscribeReset(const Handler<>& action) {
    ResetAction.Add(action);
}

void ManyClickTimer::UnSubscribeReset(const Handler<>& action) {
    ResetAction.Remove(action);
}

void ManyClickTimer::OnUpdate(float deltalTime, bool state) {
    if (state) {
        // Holds at the largest int, since one more click would overflow.
        if (counter_.Value() < std::numeric_limits<int>::max())
            counter_.SetValue(counter_.Value() + 1);
        // With a gap of 0.5, clicks at 0.0, 0.4 and 0.8 all count, because each one restarts the
        // gap.
        timer.Reset();
        return;
    }
    if (counter_.Value() == 0) return;
    timer.OnUpdate(deltalTime);
    if (timer.IsFinish()) Reset();
}

void ManyClickTimer::Reset() {
    counter_.SetValue(0);
    timer.Reset();
}

void ManyClickTimer::WatchCounter() {
    // With count_ 3 the signal is false at 2, turns true at 3 and stays true at 4.
    signedTimer.OnUpdate(counter_.Value() >= count_);
}

void ManyClickTimer::OnClicksDone() {
    FinishAction.Invoke();
}

void ManyClickTimer::OnClicksReset() {
    ResetAction.Invoke();
}
