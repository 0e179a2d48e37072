#pragma once
// The tutorial screen of "Level1" and "Level2". In the first level a tap on the
// hint starts play and closes the panel. In the second a tap on "tap to play"
// starts play, the crouch hint appears 2.5 s later, and the panel closes 0.6 s
// after the player first crouches (or the hint is tapped).
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BasePanel.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

class TeachPanel : public BasePanel {
  public:
    void Awake() override;
    void Update() override;
    void ShowMe() override;
    void HideMe() override;

    void HandleJoyCanvas();
    void Teach1();
    void Teach2();
    void StartClick();
    void HandleStartClickEnd();

    engine::Ref<engine::ui::Button> teach1Button;
    engine::Ref<engine::ui::Button> teach2Button;
    engine::Ref<engine::ui::Button> tapToPlayButton;
    engine::Ref<engine::ui::Image> teach1Img;
    engine::Ref<engine::ui::Image> tapToPlay;
    bool teach2 = false;

  private:
    engine::Routine Teach2IE();
    static void setShown(const engine::Ref<engine::ui::Button>& button, bool shown);
};
