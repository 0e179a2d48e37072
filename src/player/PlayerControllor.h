#pragma once
// The one player character of a level: moves from the joystick in fixed steps,
// turns toward its travel, takes hits, crouches to hide, walks into the exit and
// dances. Other behaviours reach it through `Instance`.
//
// The entity carries the tag "Player", an AnimationController, a Rigidbody, a
// CapsuleCollider and a NavAgent. Movement writes the entity's position directly;
// the agent step of the frame keeps that move on walkable ground.
//
// Enemy hits ("Attack" volumes) have a cool-down: a hit counts only when more
// than 1.2 s of game time have passed since the last one that counted. The time
// of that hit is kept in double precision, so a hit exactly 1.2 s later is
// reliably refused however long the run has lasted.
//
// `InGrass` counts the "Grass" volumes the player's own body volume (the capsule on
// its entity) touches: it drops when the player has left every tile, and when the
// tile it stands in is cut or removed; alarm areas may still clear it. Reports
// through the magnet field (a child volume tagged "Magnet" that reaches 3 m) are
// for pick-ups only: no hit, exit or grass comes through it.
//
// Once the level is lost no hit or hazard counts until the level restarts, even
// though the level controller puts the health back meanwhile. Winning or losing
// closes the tutorial panel, so a hint never stays open into the next level.
//
// Traversal: at the start of every frame a 0.4 m ray ahead of the feet (0.15 m up)
// looks for an obstacle on the layer "JumpWall" (vault) or "Crawling" (crawl).
// When the agent may take navigation links (area 2) and no traversal of that kind
// runs, the obstacle's first child entity, which carries its NavLink, is switched
// on and a Routine carries the character to the link's far end: a 0.7 s vault
// along `WallCurve` (raised 0.5 above it) or a 2 s crawl, with the agent off.
// The last step puts the character on the end point. `isJumpAndCrawling` holds
// from a traversal's first step to its end, and only then: facing an obstacle
// that cannot be traversed changes nothing. An obstacle without a link is a level
// data error, reported once by name and never traversed. Each Routine ends the
// traversal of the obstacle it started with, switching its link off again. No
// hit counts while a traversal runs.
#include <string>

#include "engine/anim/Curve.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/services/Log.h"
#include "engine/math/Vec3.h"
#include "flow/ILevelPlayer.h"
#include "player/GrassContacts.h"

namespace engine {
class AnimationController;
class Collider;
class NavAgent;
class NavLink;
class Rigidbody;
}  // namespace engine

class PlayerControllor : public engine::Behaviour, public ILevelPlayer {
  public:
    static inline engine::Ref<PlayerControllor> Instance;
    // Seconds after an accepted hit during which further hits are ignored.
    static constexpr double kHitCooldown = 1.2;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Takes one point of health; at zero the lose sequence starts.
    void ReduceHp();
    void HideMyself(bool hide) override;
    // True while the base layer plays the clip "Crouch".
    bool HandleCrouch() const override;
    void SetPlayerHP(int hp) override { PlayerHP = hp; }
    void Stand();
    void SetMagnetActive(bool show);
    // Clears the navigation agent's path, if the agent is enabled.
    void StopMove();
    // A vault or a crawl is running; set only by the traversal itself.
    bool IsJump() const { return IsJump_; }
    bool IsCrawling() const { return IsCrawling_; }

    // Delayed-call targets of the arrival and the defeat.
    void HandleSucceedEf();
    void setWinTypt();
    void showLosePanel();

    // Game time of the last accepted hit, as data files and the driver see it.
    float gapSeconds() const { return static_cast<float>(gap); }
    void setGapSeconds(float seconds) { gap = seconds; }

    engine::Quat TargetRotation = engine::Quat::identity();
    engine::Ref<engine::AnimationController> Ani;
    int PlayerHP = 0;
    bool isSuccess = false;
    bool isEnemyAiEnd = false;
    engine::Ref<engine::Entity> EndingPos;
    engine::Ref<engine::Rigidbody> Rig;
    engine::Ref<engine::NavAgent> agent;
    bool isJumpAndCrawling = false;
    bool _succeeded = false;
    bool InGrass = false;
    engine::Ref<engine::Entity> magnet;
    engine::Ref<engine::Entity> box;
    engine::Vec3 boxOrignLocalPos;
    double gap = 0;
    engine::Curve WallCurve;
    engine::Ref<engine::Collider> _coll;
    engine::RoutineHandle jumpWindows;
    engine::RoutineHandle CrawlingWindows;

    // Navigation area of the links an obstacle carries (mask bit value 4).
    static constexpr int kLinkArea = 2;
    static constexpr float kObstacleRay = 0.4f;
    static constexpr float kRayHeight = 0.15f;
    static constexpr float kVaultTime = 0.7f;
    static constexpr float kVaultLift = 0.5f;
    static constexpr float kCrawlTime = 2;

  private:
    // ---- traversal
    enum class Traversal { Vault, Crawl };
    void JumpForWallFunc();
    void ForCrawling();
    bool ForwardHasWall(float length);
    bool ForwardHasCrawling(float length);
    bool forwardHas(const char* layer, float length);
    bool CanJump() const;
    bool CanCrawling() const;
    bool agentTakesLinks() const;
    // The NavLink on the first child entity of the obstacle, or null.
    engine::NavLink* ColliderGetLinkData(engine::Collider* obstacle) const;
    void startTraversal(Traversal kind);
    void PlayLinkForWallAnimation(float value, engine::Vec3 endPos);
    void PlayLinkForCrawlingAnimation(float value, engine::Vec3 endPos);
    engine::Routine WallAnimation(float _timer, engine::Vec3 endPos,
                                  engine::Ref<engine::Collider> obstacle);
    engine::Routine CrawlingAnimation(float _timer, engine::Vec3 endPos,
                                      engine::Ref<engine::Collider> obstacle);
    void face(engine::Vec3 direction);
    void endTraversal(const engine::Ref<engine::Collider>& obstacle, bool& running);

    void move(float dt);
    void UpdatePlayerRotateTarget(float dt);
    void arrive(float dt);
    void completeArrival();
    void onAttacked();
    void onSuccessArea();
    void startLoseSequence();
    void setWalkSpeed(float value);

    // The receiving volume of the report being handled (null outside reports).
    engine::Collider* reportingVolume() const;
    bool throughMagnet() const;
    bool throughBody() const;

    bool IsJump_ = false;
    bool IsCrawling_ = false;
    engine::LogOnce noEndingPos_;
    engine::LogOncePerKey traversalFaults_;
    bool lost_ = false;
    GrassContacts grass_;
};
