#pragma once
// Turns the keys W, S, A and D into hub events while the check is switched on:
// "某键按下" when a key went down this frame, "某键抬起" when it went up, each with
// the key (engine::KeyCode) as its argument.
#include "engine/core/KeyCode.h"
#include "framework/BaseManager.h"

class InputMgr : public BaseManager<InputMgr> {
  public:
    static constexpr const char* kKeyDown = "某键按下";
    static constexpr const char* kKeyUp = "某键抬起";

    void StartOrEndCheck(bool isOpen) { isStart = isOpen; }

    bool isStart = false;

  private:
    friend class BaseManager<InputMgr>;
    InputMgr();
    void MyUpdate();
    static void CheckKeyCode(engine::KeyCode key);
};
