#pragma once
// A canvas in the world (above a character) that faces the screen: after the
// frame's updates, when the camera has moved, it takes the main camera's rotation.
#include "engine/core/Behaviour.h"

class FindPlayerCanvas : public engine::Behaviour {
  public:
    void LateUpdate() override;
};
