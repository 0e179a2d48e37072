#pragma once
// The camera of the live minimap view: it trails `fllowObject` at `Offset`,
// closing clamp01(frame time x `speedTime`) of the remaining distance each frame,
// looking down at `Angles`. Give its Camera a target size and show it with a
// RawImage (the minMapPanel's "CameraRawImage").
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

class minMapCamera : public engine::Behaviour {
  public:
    static inline engine::Ref<minMapCamera> Instance;

    engine::Ref<engine::Entity> fllowObject;
    engine::Vec3 Offset{};
    engine::Vec3 Angles{23, 0, 0};
    float speedTime = 8;

    engine::Ref<engine::Entity> saveFllowOBJ() const { return saveFllowOBJ_; }

    void Awake() override;
    void LateUpdate() override;

  private:
    engine::Ref<engine::Entity> saveFllowOBJ_;
};
