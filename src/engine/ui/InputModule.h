#pragma once
// The settings of the world's event system, for the "UI/EventSystem" template:
// the drag threshold in screen pixels and whether the arrow keys and WASD act as
// a finger (KeyboardFinger). Pointer routing itself works with or without one;
// while enabled, its values are the event system's (also when set later).
#include "engine/core/Component.h"

namespace engine::ui {

class InputModule : public Component {
  public:
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels);
    bool keyboardFinger() const { return keyboardFinger_; }
    void setKeyboardFinger(bool on);

    void OnEnable() override;

  private:
    void apply();
    float dragThreshold_ = 10;
    bool keyboardFinger_ = true;
};

}  // namespace engine::ui
