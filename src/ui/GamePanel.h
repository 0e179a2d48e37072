#pragma once
// The panel under everything during a level. While the joystick is on screen it
// keeps the main canvas from taking touches, so they reach the joystick canvas.
#include "framework/BasePanel.h"

class GamePanel : public BasePanel {
  public:
    void Update() override;
    void ShowMe() override;
    void HideMe() override;
};
