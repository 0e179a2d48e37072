#pragma once
// A logo screen that fades in and out and then opens the start panel.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BasePanel.h"

namespace engine::ui {
class Image;
}

class LogoPanel : public BasePanel {
  public:
    void Start() override;
    void ShowMe() override;
    void HideMe() override;

    engine::Ref<engine::ui::Image> LogoImg;
    engine::Ref<engine::ui::Image> Img;

    // Fades an image's alpha to `to` over `duration` seconds.
    static void FadeImage(engine::ui::Image* image, float to, float duration);

  private:
    engine::Routine ShowAnim();
};
