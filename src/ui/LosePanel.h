#pragma once
// Shown when the player's health reaches zero: reports the failure, counts down
// 5, 4, 3, 2, 1 with a filling ring and then offers a retry of the same level.
// Deactivating the panel resets its countdown, so every loss counts from 5.
//
// The failure is reported at every showing, once per level attempt, so every
// loss of a run reaches analytics. The retry button is bound once.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BasePanel.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class GameManager;

class LosePanel : public BasePanel {
  public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void ShowMe() override;
    void HideMe() override;
    void ReButtonClick();
    void LoadSceneDo();

    engine::Ref<engine::ui::Button> ReButton;
    engine::Ref<engine::ui::Image> TimeImg;
    engine::Ref<engine::ui::Text> TimeText;
    int TotalTime = 5;

  private:
    engine::Routine ShowAnim();
    void showTime();

    bool lookedUp_ = false;
    engine::RoutineHandle countdown_;
    engine::Ref<GameManager> reportedFor_;
};
