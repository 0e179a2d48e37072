#pragma once
// A number of clicks, each within DeltaTime of the previous one. The finish handlers run at the
// click that reaches Count; further clicks keep counting. When DeltaTime passes without a click
// the count returns to 0, and the reset handlers run if the clicks had been completed.
//   idle (counter 0) --click--> counting --Count reached--> complete --gap too long--> idle
#include "framework/BindableProperty.h"
#include "framework/HandlerList.h"
#include "framework/ITimerBase.h"
#include "framework/SignedTimer.h"

class ManyClickTimer : public ITimerBase {
  public:
    // Count is at least 1; deltaTime is the allowed gap between clicks.
    ManyClickTimer(int Count, float deltaTime);

    bool IsFinish() const override;
    void SubscribeFinish(const Handler<>& action) override;
    void UnSubscribeFinish(const Handler<>& action) override;
    void SubscribeReset(const Handler<>& action) override;
    void UnSubscribeReset(const Handler<>& action) override;
    // `state` is whether this update brought a click.
    void OnUpdate(float deltalTime, bool state) override;
    void Reset() override;

    int Count() const { return count_; }
    const BindableProperty<int>& counter() const { return counter_; }
    float DeltaTime() const { return timer.DurationTime(); }
    void SetDeltaTime(float value) { timer.SetDurationTime(value); }

  private:
    void WatchCounter();
    void OnClicksDone();
    void OnClicksReset();

    BindableProperty<int> counter_{0};
    int count_;
    HandlerList<> FinishAction;
    HandlerList<> ResetAction;
    SignedTimer signedTimer;
};
