#pragma once
// Turns its entity to face the main camera after every frame's updates: the entity
// takes the camera's world rotation, so a quad on it (an icon above a head) lies in
// the screen's plane and reads the same wherever it stands on screen. Without a
// main camera the entity keeps its rotation.
//
//   - type: Billboard
#include "engine/core/Behaviour.h"

namespace engine {

class Billboard : public Behaviour {
  public:
    void LateUpdate() override;
    // Faces the main camera now.
    void face();
};

}  // namespace engine
