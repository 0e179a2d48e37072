#pragma once
// Shown when a level is won: reports the completion, and its button stores the
// next level, reports that level's start and loads it (after "Level10" comes
// "Level1").
//
// The completion is reported at every showing, once per level attempt (the
// level controller of the attempt), so every win of a run reaches analytics.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BasePanel.h"

namespace engine::ui {
class Button;
}
class GameManager;

class WinPanel : public BasePanel {
  public:
    void Start() override;
    void ShowMe() override;
    void HideMe() override;
    void NextButtonClick();
    void loadSceneDo();

    engine::Ref<engine::ui::Button> NextButton;

  private:
    engine::Ref<GameManager> reportedFor_;
    int nextLevel_ = 1;
};
