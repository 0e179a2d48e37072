#pragma once
// A hazard area on the ground (its entity carries a trigger volume):
//
//   - Posion: while the player stands in it, the first handled contact takes one
//     health through the player's ReduceHp and the spot is destroyed;
//   - Swamp: while the player stands in it the player's speed is 1.5; any volume
//     that leaves (no tag test) sets it back to 2.5.
//
// A contact is handled only when more than 0.6 s of game time have passed since
// the last handled one (0 on the first frame), so in the first 0.6 s of a level a
// poison spot does not hurt and a swamp slows no earlier than that.
#include "engine/core/Behaviour.h"
#include "level/ObstacleType.h"

class ObstacleArea : public engine::Behaviour {
  public:
    static constexpr double kContactGap = 0.6;
    static constexpr float kSwampSpeed = 1.5f;
    static constexpr float kNormalSpeed = 2.5f;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    ObstacleType obstacleType = ObstacleType::Posion;
    double gap = 0;

    float gapSeconds() const { return static_cast<float>(gap); }
    void setGapSeconds(float seconds) { gap = seconds; }

  private:
    bool spent_ = false;  // a poison spot that has hurt waits for its destruction
};
