#pragma once
// A five-second countdown widget: while it runs, `tips` shows the seconds left
// and pulses and `m_Img_HasTime` empties; at the end the tips go and the restart
// group `restartMid` grows in. It starts at every enabling that has a restart
// group; `Speed` scales the time fed to its timer.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "framework/NormalTimer.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class LoseUI : public engine::Behaviour {
  public:
    void OnEnable() override;
    void Update() override;
    void OnTimeEnd();

    std::unique_ptr<NormalTimer> normalTimer;
    engine::Ref<engine::Entity> restartMid;
    engine::Ref<engine::ui::Text> tips;
    engine::Ref<engine::ui::Image> m_Img_HasTime;
    bool timeCal = false;
    float Speed = 1;
};
