#pragma once
// The start screen of every level after the tutorials: a tap on its button
// starts play. Its button face pulses from 0.25 s after its first frame.
#include "engine/core/Ref.h"
#include "framework/BasePanel.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

class StartPanel : public BasePanel {
  public:
    void Start() override;
    void ShowMe() override;
    void HideMe() override;
    void StartClick();

    // Starts play: state Starting, indicator and task display on, the level
    // running, the joystick shown and its canvas bound to the main camera.
    // Shared with the tutorial panel, which does the same without hiding itself.
    static void BeginPlay();

    engine::Ref<engine::ui::Button> StartButton;
    engine::Ref<engine::ui::Image> startImg;
};
