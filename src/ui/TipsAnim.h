#pragma once
// A hint element that breathes: from its first frame it shrinks by `scaleVal`
// (x and y; z by 1) over `huXiTime` seconds and back, forever; with `arrow` its
// image also fades out and in over a second.
#include "engine/core/Behaviour.h"

class TipsAnim : public engine::Behaviour {
  public:
    float scaleVal = 0;  // 0 means 0.3
    float huXiTime = 0;  // 0 means 0.5
    bool arrow = false;

    void Start() override;
};
