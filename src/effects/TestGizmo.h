#pragma once
// A marker sphere for an editor's scene view (`radius`, `color`). The game has no
// scene view, so in a run it draws nothing; level data may keep it on entities
// as a note of where a point is.
#include "engine/core/Behaviour.h"
#include "engine/math/Rgba.h"

class TestGizmo : public engine::Behaviour {
  public:
    float radius = 0.1f;
    engine::Rgba color{1, 0.9215686f, 0.0156863f, 1};
};
