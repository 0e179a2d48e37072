#pragma once
// A screen element the off-screen arrows keep clear of: the counters, the level's
// name and task line, the minimap and its buttons, the joystick's ring. While it
// is enabled and shown, an arrow that would cover it moves in along its ray
// towards the screen centre (it still points at its target) until it is clear.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

class IndicatorKeepOut : public engine::Behaviour {
  public:
    float margin = 12;  // canvas units kept free round the element (a frame, some air)

    void OnEnable() override;
    void OnDisable() override;

    // The screen rectangles (pixels, bottom-left origin) of the shown keep-outs of
    // `world`, each grown by its margin.
    static std::vector<engine::Rect> screenRects(const engine::World& world);

  private:
    static inline std::vector<engine::Ref<IndicatorKeepOut>> shown_;
};
