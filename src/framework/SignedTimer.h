#pragma once
// Turns a boolean signal, sampled once per update, into events: DownAction when it becomes true,
// UpAction when it becomes false. A steady signal calls nothing.
//
// Not copyable or movable: its properties call back into the object itself.
#include "framework/BindableProperty.h"
#include "framework/Handler.h"
#include "framework/HandlerList.h"

class SignedTimer {
  public:
    SignedTimer();
    SignedTimer(const SignedTimer&) = delete;
    SignedTimer& operator=(const SignedTimer&) = delete;
    virtual ~SignedTimer() = default;

    void OnUpdate(bool state);

    // True from the update of a rising edge until the next update.
    const BindableProperty<bool>& IsPressDown() const { return isPressDown; }
    // True from the update of a falling edge until the next update.
    const BindableProperty<bool>& IsPressUp() const { return isPressUp; }

    void SubscribeDown(const Handler<>& action) { DownAction.Add(action); }
    void UnSubscribeDown(const Handler<>& action) { DownAction.Remove(action); }
    void SubscribeUp(const Handler<>& action) { UpAction.Add(action); }
    void UnSubscribeUp(const Handler<>& action) { UpAction.Remove(action); }

  protected:
    BindableProperty<bool> isPressDown{false};
    BindableProperty<bool> isPressUp{false};

  private:
    void WatchPressDown();
    void WatchPressUp();

    HandlerList<> DownAction;
    HandlerList<> UpAction;
    bool lastSate = false;
};
