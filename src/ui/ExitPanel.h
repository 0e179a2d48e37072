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
    // Leaves the puzzle (GameManager::LeavePuzzle, as the forced exit does).
    void BtClick();

    engine::Ref<engine::ui::Button> ExitButton;
};
