/*
 * Finds edges by comparing each sample with the one before: false, true, true, false raises
 * DownAction on the second sample and UpAction on the fourth.
 */
#include "framework/SignedTimer.h"

SignedTimer::SignedTimer() {
    isPressDown.Subscribe(Handler<>::Of(this, &SignedTimer::WatchPressDown), true);
    isPressUp.Subscribe(Handler<>::Of(this, &SignedTimer::WatchPressUp), true);
}

void SignedTimer::OnUpdate(bool state) {
    isPressDown.SetValue(state && !lastSate);
    isPressUp.SetValue(!state && lastSate);
    lastSate = state;
}

void SignedTimer::WatchPressDown() {
    // The flag's return to false is a change too, but must invoke nothing.
    if (isPressDown.Value()) DownAction.Invoke();
}

void SignedTimer::WatchPressUp() {
    if (isPressUp.Value()) UpAction.Invoke();
}
