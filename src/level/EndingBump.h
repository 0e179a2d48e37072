#pragma once
// A landing for an entity that drops into place when it is shown (the exit
// house): each time its entity becomes active it moves to the world position
// `movePos` over 0.2 s with the ease `ease`; on touching down the sound "stone
// drop" plays, the follow camera shakes, the haptic pattern Success plays and a
// puff of the smoke template "小型烟" rises by the landing place, at `movePos` +
// `smokeOffset` (made a child of the main camera). The offset is (0, 0, 1) unless
// the level gives another: a house whose middle lands there would hide that puff
// inside its walls, so the level puts it at the house's door.
//
// The level places the entity where it falls from (above its resting place) and
// leaves it inactive until it is revealed.
#include "engine/core/Behaviour.h"
#include "engine/math/Ease.h"
#include "engine/math/Vec3.h"
#include "engine/services/Log.h"

class EndingBump : public engine::Behaviour {
  public:
    static constexpr float kDropTime = 0.2f;

    void OnEnable() override;
    // Runs when the drop's tween completes.
    void setYanWu();

    engine::Vec3 movePos;
    engine::Ease ease = engine::Ease::OutQuad;
    engine::Vec3 smokeOffset{0, 0, 1};

  private:
    engine::LogOnce noCamera_;
};
