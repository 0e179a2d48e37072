#pragma once
// The pool of the box markers; `current` is the one made last.
#include "engine/core/Ref.h"
#include "ui/IndicatorObjectPool.h"

class BoxObjectPool : public IndicatorObjectPool {
  public:
    static inline engine::Ref<BoxObjectPool> current;

    void Awake() override;
};
