#pragma once
// A hint image that slides: each time it is enabled its local x goes to `moveX`
// over 0.6 s and back, forever. Disabling kills that slide and puts the image
// back where it started, so enabling again never stacks a second one.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"

class UIAnimator : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Image> image;
    float moveX = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The running slide (for tests and the driver).
    const engine::TweenHandle& slide() const { return slide_; }

  private:
    void stopSlide();

    engine::TweenHandle slide_;
    float startX_ = 0;
    bool started_ = false;
};
