#pragma once
// Sits on the joystick canvas, which outlives scene loads, and binds that canvas
// to the camera of the current scene's entity named "Main Camera". The binding
// is renewed whenever the joystick is shown; without such a camera the canvas
// goes back to an overlay, so it is never left bound to a camera that is gone.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class CameraJoyCanvasInit : public engine::Behaviour {
  public:
    static inline engine::Ref<CameraJoyCanvasInit> Instance;

    void Awake() override;
    void Init();
};
