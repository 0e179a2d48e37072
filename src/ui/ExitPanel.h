#pragma once
// The button that leaves a puzzle while a puzzle has the camera.
#include "engine/core/Ref.h"
#include "framework/BasePanel.h"

namespace engine::ui {
class Button;
}

class ExitPanel : public BasePanel {
  public:
    void Start() override;
    void ShowMe() override;
    void HideMe() override;
    void BtClick();

    // Leaves whatever puzzle is played: hides the tip panel, sends every
    // station's exit event ("RotaExit", "BtExit", "SpringExit", "CableExit") and
    // hides this panel. The level controller's forced exit does the same.
    static void LeavePuzzle();

    engine::Ref<engine::ui::Button> ExitButton;
};
