#pragma once
// A cage with a captive inside. The player walking into the cage's trigger volume
// opens it when the keys allow: one key for the level's first cage, two in total
// for the second; a cage entered once two people are free never opens. Keys are
// not spent. Without enough keys the key icon `gameKey` shows, turned to the main
// camera, while the player stands in the volume.
//
// Opening: the door's trigger "Open" and the sound "openDoor"; the door's
// blocking volume (`doorBoxCollider`'s entity, with any navigation obstacle on it)
// goes, so the captive can walk out; the main camera's field of view widens to 80
// degrees and narrows back to 60 two seconds later; the rescue counter goes up; a
// "flash" bursts in the cage; the captive walks (its NavAgent, at the player's
// speed) to the level's gathering point `GameManager.RecuseEndPos`, the rescued
// lining up 0.5 m apart along world +z in the order they were freed, and dances
// once it has arrived there; the level controller checks its targets.
//
// The captive counts as arrived when its agent has no path left and stands within
// its stopping distance of its place in the line (plus the 0.3 m the mesh keeps
// clear of walls). A place it cannot walk to is logged once, and it then stays
// where it is without dancing.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/services/Log.h"

namespace engine {
class AnimationController;
class BoxCollider;
class Collider;
class Entity;
class NavAgent;
}  // namespace engine

class CageRecuse : public engine::Behaviour {
  public:
    // Cages opened so far in the level; every cage's creation sets it back to 0.
    static inline int manCount = 0;
    static constexpr float kLineSpacing = 0.5f;
    static constexpr float kOpenFieldOfView = 80;
    static constexpr float kNormalFieldOfView = 60;
    static constexpr float kZoomTime = 0.6f;
    static constexpr float kZoomHold = 2;
    static constexpr float kKeyPulseScale = 1.5f;
    static constexpr float kKeyPulseTime = 0.6f;
    static constexpr float kReachSlack = 0.3f;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Scheduled by name 2 s after the door opened: the field of view back to 60.
    void ResetFollowCamera();
    // Whether the keys collected open a cage now, with `rescued` people already free.
    static bool KeysOpen(int keys, int rescued);
    // Where the captive freed as number `count` (1, 2, ...) stands.
    static engine::Vec3 LinePlace(engine::Vec3 gatheringPoint, int count);

    engine::Ref<engine::AnimationController> cageManAnimator;
    engine::Ref<engine::AnimationController> cageDoorOpen;
    bool reduced = false;
    bool arriveEndPos = false;
    engine::Ref<engine::NavAgent> Nav;
    engine::Ref<engine::BoxCollider> doorBoxCollider;
    engine::Ref<engine::Entity> gameKey;

  private:
    void open();
    void showKeyIcon();
    void sendCaptiveOff();
    bool captiveArrived() const;
    static void zoomTo(float fieldOfView);

    engine::Vec3 linePlace_{};
    bool walking_ = false;  // the captive's walk was planned
    engine::LogOnce noWay_;
};
