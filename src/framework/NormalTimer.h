#pragma once
// A duration timer advanced by its owner. It fires the finish handlers in the update that
// completes it, and the reset handlers when a completed timer is reset.
//
//   running (timer < DurationTime) --update reaches the duration--> complete (finish handlers)
//   complete --Reset()--> running (reset handlers)
// A completed timer ignores updates. A timer of duration 0 is complete from the start; its
// finish handlers run only on Reset() or SetFinish().
//
// Not copyable or movable (it owns a SignedTimer); hold it in a std::unique_ptr or
// std::optional to replace it.
#include "framework/Handler.h"
#include "framework/SignedTimer.h"

class NormalTimer {
  public:
    explicit NormalTimer(float value);

    void OnUpdate(float deltalTime);

    float timer() const { return timer_; }                // elapsed seconds, 0..DurationTime
    float DurationTime() const { return durationTime_; }  // never below 0

    bool IsFinish() const { return timer_ >= durationTime_; }
    // True from the update that completed the timer until the next Reset().
    bool IsFinishFrame() const { return signedTimer.IsPressDown().Value(); }
    // True from a Reset() of a completed timer until the next update that runs.
    bool IsResetFrame() const { return signedTimer.IsPressUp().Value(); }

    // A timer of duration 0 counts as complete: 1 and 0.
    float GetRatioComplete() const;
    float GetRatioRemaining() const { return 1.0f - GetRatioComplete(); }

    void Reset();
    void SetFinish();
    void SetTimer(float now);  // does not fire handlers
    void SetDurationTime(float now);

    void SubscribeFinish(const Handler<>& action) { signedTimer.SubscribeDown(action); }
    void UnSubscribeFinish(const Handler<>& action) { signedTimer.UnSubscribeDown(action); }
    void SubscribeReset(const Handler<>& action) { signedTimer.SubscribeUp(action); }
    void UnSubscribeReset(const Handler<>& action) { signedTimer.UnSubscribeUp(action); }

  private:
    SignedTimer signedTimer;
    float timer_ = 0.0f;
    float durationTime_ = 0.0f;
};
