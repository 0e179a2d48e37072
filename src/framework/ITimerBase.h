#pragma once
// Common base of the input timers (LongPressTimer, ManyClickTimer). The owner calls
// OnUpdate(deltaTime, state) once per update with the frame time and this update's input.
// The base runs on a NormalTimer of the given duration; its own OnUpdate does nothing and its
// IsFinish stays false.
#include "framework/Handler.h"
#include "framework/NormalTimer.h"

class ITimerBase {
  public:
    explicit ITimerBase(float DurationTime);
    ITimerBase(const ITimerBase&) = delete;
    ITimerBase& operator=(const ITimerBase&) = delete;
    virtual ~ITimerBase() = default;

    virtual bool IsFinish() const;
    virtual void SubscribeFinish(const Handler<>& action);
    virtual void UnSubscribeFinish(const Handler<>& action);
    virtual void SubscribeReset(const Handler<>& action);
    virtual void UnSubscribeReset(const Handler<>& action);
    virtual void OnUpdate(float deltaTime, bool state);
    virtual void Reset();

    bool IsPressDown() const { return timer.IsFinishFrame(); }
    bool IsPressUp() const { return timer.IsResetFrame(); }

  protected:
    NormalTimer timer;
};
