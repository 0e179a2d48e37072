#pragma once
// A pick-up of the level: a coin, heart or key is collected as soon as the player
// touches it; a chill (speed boost) or magnet power-up first shows its floating
// hint and is collected only when the player stands within 1 unit of its centre.
// While the player's magnet field (tag "Magnet") overlaps it, the pick-up flies
// once to where the player stood when the pull began.
//
// Collecting counts the pick-up in GameDate and on the counters, then plays the
// collect sequence: jump up, shrink, fly to the player, sparkle, sound and a
// haptic tick; the entity ends deactivated (never destroyed). Contacts with the
// player closer than 0.15 s of game time to the last handled one are ignored.
//
// Needs a BoxCollider trigger on the same entity; the player's volumes belong to
// its rigid body. Coins also drop a fruit named like their entity into
// FruitAddManager's container. Without a player singleton the pick-up flies to
// the volume that touched it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "engine/math/SpinStep.h"
#include "engine/math/Vec3.h"
#include "level/CollectType.h"

namespace engine {
class Collider;
class Entity;
}  // namespace engine

class CollectManager : public engine::Behaviour {
  public:
    static constexpr float kSpinDegreesPerSecond = 100;
    static constexpr float kContactGap = 0.15f;
    static constexpr float kNearSquared = 1;  // power-ups: squared distance that collects
    static constexpr int kMaxHp = 3;
    static constexpr float kBoostSpeed = 5;
    static constexpr float kNormalSpeed = 2.5f;
    static constexpr float kBoostSeconds = 1.6f;
    static constexpr float kMagnetSeconds = 2.9f;
    static constexpr float kPullSeconds = 0.6f;
    // The flight to the player eases in by 25 x frame time of the way each frame and
    // ends within 0.1; a player running faster than it closes in (a boost at a high
    // frame rate) would be trailed for ever, so the flight also ends after this long.
    static constexpr float kMaxFlightSeconds = 1.5f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Scheduled by name when a power-up is collected.
    void EndAddSpeed();
    void EndTheMagnet();

    bool isMoving() const { return _move; }
    bool isCollecting() const { return _collecting; }
    float lastContactTime() const { return static_cast<float>(gap); }

    CollectType collectType = CollectType::Coin;
    engine::Ref<engine::Entity> magnetTips;
    engine::Ref<engine::Entity> chillTips;

  private:
    void pullTowardsPlayer(engine::Collider& magnetField);
    void touchedByPlayer(engine::Collider& player);
    // Power-ups: true when the player stands near enough to collect; otherwise
    // shows the hint.
    bool nearEnough(const engine::Collider& player, engine::Entity* tips);
    void collectCoin();
    void collectHeart();
    void showHealing();
    void collectKey();
    void collectChill();
    void collectMagnet();
    void startCollecting();
    engine::Routine DelayDoSomeThing(engine::Ref<engine::Entity> player);
    void faceCamera(engine::Entity* tips);

    bool _move = false;
    double gap = 0;
    bool _collecting = false;
    engine::TweenHandle pull_;
    engine::Ref<engine::Entity> toucher_;  // the volume that last touched, if no player singleton
    engine::Ref<engine::Entity> camera_;
    engine::SpinStep spin_{{0, kSpinDegreesPerSecond, 0}};
};
