#pragma once
// The pool of the arrow markers; `current` is the one made last.
#include "engine/core/Ref.h"
#include "ui/IndicatorObjectPool.h"

class ArrowObjectPool : public IndicatorObjectPool {
  public:
    static inline engine::Ref<ArrowObjectPool> current;

    void Awake() override;
};
