#pragma once
// The hint shown when the player walks into a puzzle station: a pulsing tip
// button (started anew at each showing); the first tap anywhere on the screen
// puts it away.
#include "engine/core/Ref.h"
#include "framework/BasePanel.h"

namespace engine::ui {
class Button;
}

class PuzzleTipPanel : public BasePanel {
  public:
    void Start() override;
    void Update() override;
    void ShowMe() override;
    void HideMe() override;
    void tipButtonClick();

    engine::Ref<engine::ui::Button> TipButton;

  private:
    void pulse();
};
