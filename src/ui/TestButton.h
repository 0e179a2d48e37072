#pragma once
// A developer's restart control: with --debug-keys it keeps the joystick canvas
// and the joystick bound to the scene's main camera and, clicked (`clickBT`),
// reloads the level being played. Without --debug-keys it switches its entity
// off on its first frame, so players never see it.
//
// The reload empties the event hub first, as the result panels do: the handlers
// of the scene being left would otherwise stay registered.
#include "engine/core/Behaviour.h"

class TestButton : public engine::Behaviour {
  public:
    void Start() override;
    void Update() override;
    void clickBT();
};
