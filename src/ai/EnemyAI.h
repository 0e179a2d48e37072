#pragma once
// An enemy: walks a navigation mesh, looks through the FieldOfView beside it on
// the same entity, and decides its state anew every frame from the game state, the
// player's condition and what the cone has registered:
//
//   - patrols towards a random point of its rectangle (a new one every 2 s) while
//     nothing is registered, or while the player crouches in grass;
//   - chases the nearest registered target, and attacks within `stopDistance`;
//   - charges at the player while the player is at a puzzle or alarm;
//   - stands still before the level runs and after an enemy-killing hazard;
//   - dances when the level is lost or the chase has ended.
//
// Only the hand volumes hurt (tag "Attack", switched on only in `Attack`); the
// player's controller takes the hit. The icon above the head shows "!" while a
// target is registered and "?" for 2 s after the last one went. One pending "?"
// timeout at most: a target registered meanwhile cancels it, so a stale timeout
// never hides the "!".
//
// The in-grass flag counts the grass volumes the enemy's own body volume (on its
// entity, not the hands or the blade) touches, and drops when the tile it stands
// in is cut or removed.
#include <memory>

#include "ai/E_AI_Type.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec3.h"
#include "player/GrassContacts.h"

namespace engine {
class AnimationController;
class Bitmap;
class Collider;
class MeshRenderer;
class NavAgent;
}  // namespace engine

class FieldOfView;

class EnemyAI : public engine::Behaviour {
  public:
    static constexpr float kPatrolPeriod = 2;  // seconds between patrol points
    static constexpr float kTipSeconds = 2;    // the "?" shows this long
    static constexpr float kBladeSeconds = 0.9f;
    static constexpr float kPatrolSpeed = 0.7f;
    static constexpr float kChargeSpeed = 2.5f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Shows or hides the body and head; outside grass both always show.
    void HandleBodyShow(bool show);
    bool CurState(E_AI_Type aiType) const { return theAiType == aiType; }
    // Sets the state; the next frame's decision replaces it.
    void SetTheState(E_AI_Type aiType) { theAiType = aiType; }
    // The door of GameDate.ListDoors nearest to the enemy; earlier entries win ties.
    engine::Entity* FindNearDoor() const;
    // Shows the blade with the sound "hit"; hidden again 0.9 s later (an animation event).
    void CutGrass();
    void Hide();
    // Hides the icon and clears isSetA.
    void setTipImage();
    // The per-frame decision.
    void SetAI_Type();

    E_AI_Type theAiType = E_AI_Type::Normal;
    float stopDistance = 1;
    engine::Vec3 Dis{};
    engine::Ref<engine::AnimationController> Ani;
    engine::Ref<engine::Entity> NearObj;
    engine::Ref<engine::NavAgent> Nav;
    engine::Vec3 minPos{}, maxPos{};
    engine::Ref<engine::Entity> Lhand, Rhand;
    engine::Ref<engine::MeshRenderer> TipImage;
    std::shared_ptr<engine::Bitmap> wenhao;
    std::shared_ptr<engine::Bitmap> gantanhao;
    bool isSetA = false;
    engine::Ref<engine::Entity> Player;
    engine::Ref<engine::Entity> BUFF;
    engine::Ref<engine::Entity> body, head;
    engine::Ref<engine::Entity> cutGrass;
    bool _inGrass = false;

    // For the driver and tests: whether a "?" timeout is pending.
    bool tipPending() const;

  private:
    engine::Routine setAiDistance();
    engine::Routine tipTimeout();
    void act();
    void actNull();
    void updateIcon();
    void setHands(bool on);
    void setBodyVolume(bool on);
    void setWalkSpeed(float value);
    void blendWalkSpeed(float from, float to);
    void trigger(const char* name);
    void showTip(const std::shared_ptr<engine::Bitmap>& picture);
    void setTipPicture(const std::shared_ptr<engine::Bitmap>& picture);
    void cancelTip();
    // Sends the agent towards `point` unless it is already on its way there.
    void goTo(engine::Vec3 point, float tolerance);
    bool agentOn() const;

    engine::Ref<FieldOfView> fov_;
    GrassContacts grass_;
    engine::RoutineHandle tipTimer_;
    engine::Vec3 requested_{};
    bool hasRequested_ = false;
};
