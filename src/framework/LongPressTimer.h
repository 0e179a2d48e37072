#pragma once
// A press held long enough: the finish handlers run once when the hold has lasted DurationTime,
// the reset handlers once when a completed hold is let go.
//   idle --held--> holding --DurationTime of continuous hold--> complete --released--> idle
#include "framework/ITimerBase.h"

class LongPressTimer : public ITimerBase {
  public:
    explicit LongPressTimer(float DurationTime);

    bool IsFinish() const override;
    void OnUpdate(float deltaTime, bool state) override;
};
