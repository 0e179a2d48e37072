#pragma once
// An alarm zone (its entity carries a trigger volume). The player stepping in
// raises the level flag `IsTriggetProp`, so every enemy charges at the player, and
// takes away the player's grass cover for as long as the player stays inside;
// stepping out lowers the flag again.
//
// An entry counts only when more than 1.6 s of game time have passed since the
// last one that counted, so leaving and coming back within 1.6 s leaves the flag
// down (the cover is taken away all the same while inside).
#include "engine/core/Behaviour.h"

class Alarm : public engine::Behaviour {
  public:
    static constexpr double kEntryGap = 1.6;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    double gap = 0;

    float gapSeconds() const { return static_cast<float>(gap); }
    void setGapSeconds(float seconds) { gap = seconds; }
};
