#pragma once
// A friendly wanderer. It walks on its NavAgent between random points of its area
// (`minPos`..`maxPos`, a new one every 0.5 s after a first wait of 2 s), steps 1
// to 3 m away on each axis from an enemy (volumes on `targetMask`) within
// `FindRadius`, loses `GameDate.EnemyAttack` health at every entry of an "Attack"
// volume and dies at zero, and once the level is won runs to `EndPos` and dances
// there facing world -z; the win is remembered once seen, since the game state
// reads Win for a single frame. It stands still while the player is at a puzzle or an
// alarm and before the level runs. Until its first pick its destination is
// where it was placed.
//
// Its entity is on the enemies' target layer, so their cones see and chase it.
// Death is its own flag: a partner whose health runs out while it stands still
// (at a puzzle or alarm) dies all the same, at once, and a dead partner never
// moves again. On dying it is taken off the registers of every vision cone, so no
// enemy goes on chasing the body.
//
// The entity carries tag "Partner", a CapsuleCollider (switched off at death), a
// NavAgent and an AnimationController with the float "WalkSpeed" and the triggers
// "Dance" and "Dead".
#include <string>
#include <vector>

#include "ai/E_PartnerAI_Type.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec3.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class AnimationController;
class NavAgent;
class Transform;
}  // namespace engine

class PartnerAI : public engine::Behaviour {
  public:
    static constexpr float kFirstWait = 2;
    static constexpr float kPickWait = 0.5f;
    static constexpr float kFleeSpeedUp = 2;
    static constexpr float kHomeSpeedUp = 5;
    static constexpr float kDanceReach = 0.5f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The per-frame decision (for the living).
    void SetAI_Type();
    // The enemies within FindRadius, into NPC, and the way away from the first.
    void FindNpc();

    int getPartnerHP() const { return PartnerHP; }
    void setPartnerHP(int hp) { PartnerHP = hp; }
    bool dead() const { return dead_; }
    std::vector<std::string> npcNames() const;

    E_PartnerAI_Type theAiType = E_PartnerAI_Type::Normal;
    engine::Vec3 Pos{};
    engine::Vec3 Dis{};
    engine::Ref<engine::AnimationController> Ani;
    engine::Ref<engine::NavAgent> Nav;
    engine::Vec3 minPos{}, maxPos{};
    float FindRadius = 3;
    engine::LayerMask targetMask;
    std::vector<engine::Ref<engine::Entity>> NPC;
    float changeTime = kFirstWait;
    int PartnerHP = 1;
    engine::Ref<engine::Entity> EndPos;

  private:
    engine::Routine setAiDistance();
    void act();
    void die();
    void danceAtEnd();
    void forgetInEveryCone();
    void setWalkSpeed(float value);
    // Sends the agent towards `point` unless it is already on its way there.
    void goTo(engine::Vec3 point, float speed);
    void holdStill();

    bool dead_ = false;
    bool won_ = false;
    engine::Vec3 requested_{};
    bool hasRequested_ = false;
};
