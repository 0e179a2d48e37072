/*
 * Drives the player through a level: the physics step applies the joystick, the frame step starts
 * traversals, prunes grass contacts and runs the arrival, and trigger reports feed hits, grass and
 * the exit into the same state. GameManager's GameType is the shared switch: steering runs only
 * while it is Starting, so arrival and defeat end it by writing another value. Health is kept both
 * in PlayerHP and in GameDate. Start has to run first, since it publishes Instance and fetches the
 * components the other methods use. Vaults and crawls run as routines over many frames and end in
 * endTraversal.
 */
#include "player/PlayerControllor.h"

#include <algorithm>

#include "camera/CameraController.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavLink.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/services/IHaptics.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "framework/MusicMgr.h"
#include "framework/ResMgr.h"
#include "framework/UIManager.h"
#include "ui/CollectUI.h"
#include "ui/MyjoyStick.h"

namespace {
constexpr const char* kConfetti = "ConfettiExplosionMix";
constexpr const char* kGrassTag = "Grass";
constexpr const char* kMagnetTag = "Magnet";
constexpr float kTurnRate = 8;          // rotation blend per second of the physics step
constexpr float kWalkThreshold = 0.1f;  // joystick length below which the walk stops
constexpr float kArrivalDistance = 0.5f;
// Game-time comparisons allow for the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-6;

GameManager* gameManager() {
    return GameManager::Instance.get();
}

// A missing GameManager counts as not playing, so the player cannot be steered without one.
bool isPlaying() {
    GameManager* gm = gameManager();
    return gm && gm->GameType == E_GameType::Starting;
}
}  // namespace

void PlayerControllor::Start() {
    Instance = this;
    ILevelPlayer::SetCurrent(this);
    gap = 0;
    _succeeded = false;
    // HideMyself measures from this rest position, so it is saved before any crouch can shift the
    // box.
    if (box) boxOrignLocalPos = box->transform().localPosition();
    // Without a GameDate the PlayerHP from the level data stays in force.
    if (GameDate* date = GameDate::Instance.get()) PlayerHP = date->PlayerHP;
    Ani = entity().getComponent<engine::AnimationController>();
    Rig = entity().getComponent<engine::Rigidbody>();
    agent = entity().getComponent<engine::NavAgent>();
    if (magnet) magnet->setActive(false);
}

// ---------------------------------------------------------------- movement

void PlayerControllor::FixedUpdate() {
    if (!isPlaying() || PlayerHP <= 0) return;
    move(engine::Time::deltaTime);
}

void PlayerControllor::move(float dt) {
    MyjoyStick* stick = MyjoyStick::Instance.get();
    if (!stick) return;
    // Without a GameDate the speed is 0: the player still turns with the stick but does not
    // travel.
    const float speed = GameDate::Instance ? GameDate::Instance->PlayerSpeed : 0.0f;
    const engine::Vec2 input = stick->input;
    // Screen right is world +x, screen up is world +z.
    transform().translate({input.x * dt * speed, 0, input.y * dt * speed});
    UpdatePlayerRotateTarget(dt);
}

// Needs a live MyjoyStick, which move has checked before it calls this.
void PlayerControllor::UpdatePlayerRotateTarget(float dt) {
    MyjoyStick& stick = *MyjoyStick::Instance;
    // The shortened vector is written back to the stick, so other readers see it too: (3, 4), of
    // length 5, becomes (0.6, 0.8).
    if (stick.input.magnitude() > 1) stick.input = stick.input.normalized();
    const engine::Vec2 input = stick.input;
    // Below the threshold TargetRotation keeps its last value, so a released stick lets the player
    // finish the turn it began, and lookRotation never gets a zero direction.
    if (input.magnitude() >= kWalkThreshold) {
        setWalkSpeed(1);
        TargetRotation = engine::Quat::lookRotation({input.x, 0, input.y}, engine::Vec3::up());
    } else {
        setWalkSpeed(0);
    }
    // Each step closes a share of the remaining turn: with a step of 0.02 s the share is 0.02 * 8
    // = 0.16.
    transform().setRotation(
        engine::Quat::lerp(transform().rotation(), TargetRotation, dt * kTurnRate));
}

void PlayerControllor::setWalkSpeed(float value) {
    if (Ani) Ani->setFloat(ConstDefine::AnimatorStr::WalkSpeed, value);
}

// ---------------------------------------------------------------- arrival

void PlayerControllor::Update() {
    JumpForWallFunc();
    ForCrawling();
    if (grass_.prune()) InGrass = false;  // the tile stood in was cut or removed
    if (isSuccess) arrive(engine::Time::deltaTime);
}

// Runs every frame while isSuccess holds, also after completeArrival, so the approach and the turn
// go on during the dance.
void PlayerControllor::arrive(float dt) {
    GameManager* gm = gameManager();
    if (gm) gm->GameType = E_GameType::Null;  // the physics step stops steering
    setWalkSpeed(1);

    float distance = 0;
    if (engine::Entity* end = EndingPos.get()) {
        const engine::Vec3 goal = end->transform().position();
        // Covers a share of the remaining way, so the approach slows down near the goal: 5 m away
        // with a 0.1 s frame, the player moves 0.2 * 5 = 1 m. The clamp keeps a frame longer than
        // 0.5 s from overshooting. As the last stretch takes long, arrival is tested against
        // kArrivalDistance and not for equality.
        transform().setPosition(
            engine::Vec3::lerp(transform().position(), goal, engine::Mathf::Clamp01(2 * dt)));
        distance = engine::Vec3::distance(transform().position(), goal);
    } else {
        // Without an ending point the player arrives where it stands.
        noEndingPos_.error([this] {
            return "PlayerControllor on \"" + entity().path() +
                   "\": no EndingPos is set; the arrival happens where the player stands";
        });
    }
    const engine::Quat facing = engine::Quat::lookRotation({0, 0, -1}, engine::Vec3::up());
    transform().setRotation(engine::Quat::lerp(transform().rotation(), facing, dt * 5));

    // IsEnemyDie completes the arrival at any distance. `_succeeded` lets completeArrival run
    // once, although this test is repeated every frame.
    if ((distance <= kArrivalDistance || (gm && gm->IsEnemyDie)) && !_succeeded) completeArrival();
}

void PlayerControllor::completeArrival() {
    _succeeded = true;
    engine::Log::info("isSuccess");
    if (Rig) Rig->constraints = engine::RigidbodyConstraints::FreezeAll;
    if (GameManager* gm = gameManager()) gm->GameType = E_GameType::Win;
    if (Ani) Ani->setTrigger(ConstDefine::AnimatorStr::Dance);
    // Both delays count from this moment, so the confetti appears 1.7 s before the win panel. The
    // targets are named by strings, which have to change along with the methods' names.
    invoke("HandleSucceedEf", 0.6f);
    invoke("setWinTypt", 2.3f);
    if (CameraController* cam = CameraController::Instance.get()) cam->EndFllowUpdate();
}

void PlayerControllor::HandleSucceedEf() {
    engine::Entity* camera = world().find(engine::Camera::kMainCameraName);
    if (!camera) {
        engine::Log::error(std::string("PlayerControllor: no entity named \"") +
                           engine::Camera::kMainCameraName + "\" to carry the confetti");
        return;
    }
    engine::Entity* confetti = ResMgr::GetInstance().Load<engine::Entity>(kConfetti);
    if (!confetti) return;  // the loader has named the missing template
    confetti->transform().setParent(&camera->transform(), false);
    // Set after the parenting because it is measured in the camera's space: 1.5 units along the
    // camera's own z axis.
    confetti->transform().setLocalPosition({0, 0, 1.5f});
}

void PlayerControllor::setWinTypt() {
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::JoyStickPanel);
    ui.ShowPanel(ConstDefine::UIStr::WinPanel, E_UI_Layer::System);
}

// ---------------------------------------------------------------- triggers

engine::Collider* PlayerControllor::reportingVolume() const {
    // With no physics system or no report in progress this is null, and then throughMagnet and
    // throughBody are both false: a hit or the exit would still be handled, grass would not.
    auto* physics = world().system<engine::PhysicsSystem>();
    return physics ? physics->reportingVolume() : nullptr;
}

bool PlayerControllor::throughMagnet() const {
    const engine::Collider* own = reportingVolume();
    return own && own->entity().compareTag(kMagnetTag);
}

// Compares entities, not volumes: a volume on a child entity, such as the magnet's, does not count
// as the body.
bool PlayerControllor::throughBody() const {
    const engine::Collider* own = reportingVolume();
    return own && &own->entity() == &entity();
}

// Hits and the exit count through any volume but the magnet. Grass needs the body itself, and
// OnTriggerExit applies the same test, so that the enter and exit reports kept in grass_ pair up.
void PlayerControllor::OnTriggerEnter(engine::Collider& other) {
    if (throughMagnet()) return;
    const engine::Entity& e = other.entity();
    if (e.compareTag(ConstDefine::TiggerTag::Attack)) {
        onAttacked();
    } else if (e.compareTag(ConstDefine::TiggerTag::SuccessArea)) {
        if (!isSuccess) onSuccessArea();
    } else if (e.compareTag(kGrassTag)) {
        if (!throughBody()) return;
        // throughBody has just shown that a reporting volume exists, so it can be dereferenced
        // here.
        grass_.enter(*reportingVolume(), other);
        engine::Log::info("_inGrass");
        InGrass = true;
    }
}

void PlayerControllor::OnTriggerExit(engine::Collider& other) {
    if (!other.entity().compareTag(kGrassTag) || !throughBody()) return;
    grass_.exit(*reportingVolume(), other);
    // With two tiles touched, leaving one still leaves an entry, and InGrass holds until the
    // second is left.
    if (grass_.empty()) InGrass = false;
}

// The tests run from lasting to brief: a lost level, a running traversal, then the cool-down. A
// hit refused by one of them leaves `gap` alone, so it does not lengthen the cool-down.
void PlayerControllor::onAttacked() {
    if (lost_) return;  // the level is lost: nothing counts until it restarts
    // A vaulting or crawling player cannot be caught, also by a fist that was
    // already swinging when the traversal began.
    if (isJumpAndCrawling) return;
    const double now = engine::Time::time;
    // With `gap` at 10.0 a hit at 11.2 is refused and one at 11.3 counts. As `gap` starts at 0, no
    // hit counts while the game time is 1.2 s or less.
    if (now - gap <= kHitCooldown + kTimeEpsilon) return;
    // Stamped before the random draw below, so a hit that costs no health still shakes the camera
    // and starts a new cool-down.
    gap = now;
    if (CameraController* cam = CameraController::Instance.get()) cam->CameraShake();
    if (engine::IHaptics* haptics = engine::Services::haptics)
        haptics->play(engine::HapticPattern::Success);
    if (PlayerHP <= 0) return;
    if (engine::Random::range(0, 2) == 0)
        ReduceHp();  // an accepted hit costs one point half the time
}

// Only raises flags and clears the screen; the walk to the ending point is done by arrive, which
// Update calls from now on.
void PlayerControllor::onSuccessArea() {
    isSuccess = true;
    MusicMgr::GetInstance().PlaySound("win", false);
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::JoyStickPanel);
    ui.HidePanel(ConstDefine::UIStr::TeachPanel);  // a hint still open ends with its level
    if (GameManager* gm = gameManager())
        if (gm->indicatorPanel) gm->indicatorPanel->setActive(false);
    // NPCchange polls this flag to swap its two models.
    isEnemyAiEnd = true;
}

// ---------------------------------------------------------------- health

void PlayerControllor::ReduceHp() {
    if (lost_) return;
    // Taken before the change, so that the step from 1 to 0 can be told from a call that finds 0
    // already.
    const int before = PlayerHP;
    // One point less, never below 0; compared first so that no value can overflow.
    auto lessOne = [](int hp) { return hp > 0 ? hp - 1 : 0; };
    // When a GameDate exists its count decides and PlayerHP follows: with 3 here and 2 there, both
    // end at 1.
    if (GameDate* date = GameDate::Instance.get()) {
        date->PlayerHP = lessOne(date->PlayerHP);
        PlayerHP = date->PlayerHP;
    } else {
        PlayerHP = lessOne(PlayerHP);
    }
    CollectUI::instance()->SetTheHp(PlayerHP);
    // Only the call that takes the last point loses the level: two hits in one
    // step, or a hazard after the defeat, must not run the sequence again.
    if (before > 0 && PlayerHP == 0) startLoseSequence();
}

void PlayerControllor::startLoseSequence() {
    // The defeat has its own flag because health cannot stand for it: SetPlayerHP may raise
    // PlayerHP again before the level restarts.
    lost_ = true;
    // Any value but Starting makes FixedUpdate return early, which ends the steering.
    if (GameManager* gm = gameManager()) gm->GameType = E_GameType::Lose;
    MusicMgr::GetInstance().PlaySound("dead", false);
    if (Rig) Rig->constraints = engine::RigidbodyConstraints::FreezeAll;
    if (Ani) Ani->setTrigger(ConstDefine::AnimatorStr::Dead);
    // A capsule switched off gives no exit report for the grass it touched; the prune in Update
    // drops those contacts and clears InGrass.
    if (auto* capsule = entity().getComponent<engine::CapsuleCollider>())
        capsule->setEnabled(false);
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::JoyStickPanel);
    ui.HidePanel(ConstDefine::UIStr::TeachPanel);
    // Leaves 2 s for the "dead" sound and the animation before the panel opens.
    invoke("showLosePanel", 2);
}

void PlayerControllor::showLosePanel() {
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::StartPanel);
    MusicMgr::GetInstance().PlaySound("lose_3", false);
    ui.ShowPanel(ConstDefine::UIStr::LosePanel, E_UI_Layer::System);
}

// ---------------------------------------------------------------- crouch, magnet, agent

void PlayerControllor::HideMyself(bool hide) {
    // Both positions are computed from the saved rest position, so repeated calls do not add up: a
    // box resting at height 0.5 goes to 0.2 however often it is hidden, and returns to 0.5.
    if (box)
        box->transform().setLocalPosition(hide ? boxOrignLocalPos + engine::Vec3{0, -0.3f, 0}
                                               : boxOrignLocalPos);
    if (Ani) Ani->setBool(ConstDefine::AnimatorStr::Crouch, hide);
    // Cleared on crouching and on rising alike, so no leftover motion carries the body along.
    if (Rig) Rig->velocity = engine::Vec3::zero();
}

// Asks which clip is playing and not what the Crouch flag says, so the answer can differ from
// HideMyself's latest request until the animator has followed it.
bool PlayerControllor::HandleCrouch() const {
    return Ani && Ani->getCurrentClipName(0) == ConstDefine::AnimatorStr::Crouch;
}

// Clears the animator flag only; the box moves back through HideMyself(false).
void PlayerControllor::Stand() {
    if (Ani) Ani->setBool(ConstDefine::AnimatorStr::Crouch, false);
}

void PlayerControllor::SetMagnetActive(bool show) {
    if (magnet) magnet->setActive(show);
}

void PlayerControllor::StopMove() {
    if (agent && agent->enabled()) agent->resetPath();
}

// ---------------------------------------------------------------- traversal

void PlayerControllor::JumpForWallFunc() {
    // The ray comes first and stores its hit in `_coll` even when CanJump then refuses, so `_coll`
    // can change while a traversal runs.
    if (!ForwardHasWall(kObstacleRay) || !CanJump()) return;
    startTraversal(Traversal::Vault);
}

void PlayerControllor::ForCrawling() {
    if (!ForwardHasCrawling(kObstacleRay) || !CanCrawling()) return;
    startTraversal(Traversal::Crawl);
}

bool PlayerControllor::ForwardHasWall(float length) {
    return forwardHas("JumpWall", length);
}

bool PlayerControllor::ForwardHasCrawling(float length) {
    return forwardHas("Crawling", length);
}

bool PlayerControllor::forwardHas(const char* layer, float length) {
    // Raised by kRayHeight so that the ray runs above the ground and not along it.
    const engine::Vec3 origin = transform().position() + engine::Vec3::up() * kRayHeight;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(world(), origin, transform().forward(), length,
                                  engine::Physics::GetMask({layer}), hit))
        return false;
    // Written on a hit only; after a miss it still holds the previous obstacle, so it is to be
    // used only after a true result.
    _coll = hit.collider;
    return true;
}

// kLinkArea 2 gives the bit 1 << 2 = 4, so an area mask of 5 passes and one of 3 does not. Because
// a running traversal switches the agent off, this test also keeps a crawl from starting during a
// vault and the other way round.
bool PlayerControllor::agentTakesLinks() const {
    return agent && agent->enabled() && (agent->areaMask & (1 << kLinkArea)) != 0;
}

bool PlayerControllor::CanJump() const {
    return agentTakesLinks() && !IsJump_;
}

bool PlayerControllor::CanCrawling() const {
    return agentTakesLinks() && !IsCrawling_;
}

engine::NavLink* PlayerControllor::ColliderGetLinkData(engine::Collider* obstacle) const {
    if (!obstacle || obstacle->transform().childCount() == 0) return nullptr;
    return obstacle->transform().child(0)->entity().getComponent<engine::NavLink>();
}

// Finds the link, picks its far end, lets the agent accept that point and only then sets a flag
// and starts the routine. Each early return leaves IsJump_, IsCrawling_ and isJumpAndCrawling as
// they were, so the same obstacle is tried again next frame.
void PlayerControllor::startTraversal(Traversal kind) {
    engine::Collider* obstacle = _coll.get();
    if (!obstacle) return;
    engine::NavLink* link = ColliderGetLinkData(obstacle);
    if (!link) {
        traversalFaults_.error(obstacle->entity().path(), [&] {
            return "PlayerControllor: the obstacle \"" + obstacle->entity().path() +
                   "\" has no NavLink on its first child entity; it cannot be traversed";
        });
        return;
    }
    engine::Entity& linkEntity = link->entity();
    linkEntity.setActive(true);

    // The link's ends from their height and their distance along the link
    // entity's forward direction; the sideways part is not used.
    const engine::Transform& at = linkEntity.transform();
    // For a link entity at (4, 0, 0) facing +z, the point (9, 1, -2) becomes (4, 1, -2): the 9 is
    // dropped.
    auto point = [&](engine::Vec3 p) {
        return at.position() + engine::Vec3::up() * p.y + at.forward() * p.z;
    };
    const engine::Vec3 start = point(link->start), end = point(link->end);
    // Standing 1 m from the start and 3 m from the end selects the end, so an obstacle can be
    // crossed from either side.
    const engine::Vec3 here = transform().position();
    // The far end; equal distances go to the end point.
    const engine::Vec3 target =
        engine::Vec3::distance(here, start) > engine::Vec3::distance(here, end) ? start : end;
    if (!agent->setDestination(target)) {
        // The suffix makes this a separate key, so an obstacle already reported for a missing link
        // can still have this fault reported once.
        traversalFaults_.error(obstacle->entity().path() + "#end", [&] {
            return "PlayerControllor: the far end of the obstacle \"" + obstacle->entity().path() +
                   "\" is not on walkable ground; it cannot be traversed";
        });
        // No routine will run for this obstacle, so the link is switched off here and not in
        // endTraversal.
        linkEntity.setActive(false);
        return;
    }
    // The routine aims at the destination the agent reports, not at the raw link point.
    const engine::Vec3 endPos = agent->destination();
    if (kind == Traversal::Vault) {
        // Set before the routine starts, so CanJump refuses a second vault from here on.
        IsJump_ = true;
        PlayLinkForWallAnimation(kVaultTime, endPos);
    } else {
        IsCrawling_ = true;
        PlayLinkForCrawlingAnimation(kCrawlTime, endPos);
    }
}

void PlayerControllor::PlayLinkForWallAnimation(float value, engine::Vec3 endPos) {
    // An earlier routine is stopped first, since two of them would both write the position.
    if (jumpWindows) stopRoutine(jumpWindows);
    // The obstacle is handed over as the routine's own reference, because the ray may point
    // `_coll` at another one before the routine ends.
    jumpWindows = startRoutine(WallAnimation(value, endPos, _coll));
}

void PlayerControllor::PlayLinkForCrawlingAnimation(float value, engine::Vec3 endPos) {
    if (CrawlingWindows) stopRoutine(CrawlingWindows);
    CrawlingWindows = startRoutine(CrawlingAnimation(value, endPos, _coll));
}

void PlayerControllor::face(engine::Vec3 direction) {
    direction.y = 0;
    // A squared length of 1e-8 is a length of 0.0001. Anything shorter, such as a purely vertical
    // direction, gives no heading, and the present rotation stays.
    if (direction.sqrMagnitude() > 1e-8f)
        transform().setRotation(engine::Quat::lookRotation(direction, engine::Vec3::up()));
}

// The parameters are taken by value because the routine outlives the call that starts it; a
// reference to a caller's local would dangle after the first co_await.
engine::Routine PlayerControllor::WallAnimation(float _timer, engine::Vec3 endPos,
                                                engine::Ref<engine::Collider> obstacle) {
    // The agent has to be off while the routine writes positions, or its own step would pull the
    // raised character back to walkable ground.
    if (agent) agent->setEnabled(false);
    IsJump_ = true;
    isJumpAndCrawling = true;
    const engine::Vec3 startPos = transform().position();
    if (Ani) Ani->setTrigger(ConstDefine::AnimatorStr::JumpWall);
    float normalizedTime = 0;
    const engine::Vec3 targetForward{endPos.x - startPos.x, 0, endPos.z - startPos.z};
    engine::Vec3 startForward = transform().forward();
    startForward.y = 0;
    // `normalizedTime` counts seconds, and each position is computed from startPos and not added
    // to the last one, so the frame rate does not alter the path. At 0.35 s of 0.7 s, t is 0.5:
    // halfway along, raised by the curve's value at 0.5 plus 0.5. A `_timer` of 0 skips the loop
    // and goes straight to the end point.
    while (normalizedTime < _timer) {
        const float t = engine::Mathf::Clamp01(normalizedTime / _timer);
        // targetForward keeps its length, so a longer vault turns sooner: from (0, 0, 1) toward
        // (2, 0, 0), t = 0.5 gives (1, 0, 0.5), about 63 of the 90 degrees.
        face(startForward + (targetForward - startForward) * t);
        const float h = WallCurve.evaluate(normalizedTime / _timer);
        transform().setPosition(startPos + (endPos - startPos) * t +
                                engine::Vec3::up() * (h + kVaultLift));
        normalizedTime += engine::Time::deltaTime;
        co_await engine::NextFrame{};
    }
    // The loop ends before t reaches 1 and its last position still has the lift in it, so heading
    // and position are set once more.
    face(targetForward);
    transform().setPosition(endPos);
    endTraversal(obstacle, IsJump_);
}

// Built like WallAnimation but without curve, lift or gradual turn: the character faces the far
// end from the first step and moves in a straight line, a quarter of the way after 0.5 s of 2 s.
engine::Routine PlayerControllor::CrawlingAnimation(float _timer, engine::Vec3 endPos,
                                                    engine::Ref<engine::Collider> obstacle) {
    if (agent) agent->setEnabled(false);
    IsCrawling_ = true;
    isJumpAndCrawling = true;
    const engine::Vec3 startPos = transform().position();
    if (Ani) Ani->setBool(ConstDefine::AnimatorStr::Crawling, true);
    float normalizedTime = 0;
    const engine::Vec3 targetForward{endPos.x - startPos.x, 0, endPos.z - startPos.z};
    while (normalizedTime < _timer) {
        face(targetForward);
        transform().setPosition(startPos + (endPos - startPos) *
                                               engine::Mathf::Clamp01(normalizedTime / _timer));
        normalizedTime += engine::Time::deltaTime;
        co_await engine::NextFrame{};
    }
    face(targetForward);
    transform().setPosition(endPos);
    // Unlike the vault's trigger, this flag stays set until it is cleared, so the crawl has to end
    // it itself.
    if (Ani) Ani->setBool(ConstDefine::AnimatorStr::Crawling, false);
    endTraversal(obstacle, IsCrawling_);
}

// The common end of both Routines: the agent back on, the traversal's flag
// cleared, the obstacle's link off.
void PlayerControllor::endTraversal(const engine::Ref<engine::Collider>& obstacle, bool& running) {
    if (agent) agent->setEnabled(true);
    running = false;
    // The obstacle may have been destroyed during the traversal; the reference is then null and
    // there is no link to switch off.
    if (engine::Collider* o = obstacle.get())
        if (o->transform().childCount() > 0) o->transform().child(0)->entity().setActive(false);
    // From here on onAttacked accepts hits again.
    isJumpAndCrawling = false;
    // Comes after the agent is switched on, because StopMove skips a disabled one; it drops the
    // path that startTraversal requested, so the agent does not walk on by itself.
    StopMove();
}

// Ani, Rig and agent are not registered, as Start fetches them from the entity. `gap` goes through
// accessors that convert between its double and the float seen outside.
TIPTOE_TYPE(PlayerControllor) {
    t.base<engine::Behaviour>()
        .field("TargetRotation", &PlayerControllor::TargetRotation)
        .field("PlayerHP", &PlayerControllor::PlayerHP)
        .range(0, 99)
        .field("isSuccess", &PlayerControllor::isSuccess)
        .field("isEnemyAiEnd", &PlayerControllor::isEnemyAiEnd)
        .field("EndingPos", &PlayerControllor::EndingPos)
        .field("isJumpAndCrawling", &PlayerControllor::isJumpAndCrawling)
        .field("_succeeded", &PlayerControllor::_succeeded)
        .field("InGrass", &PlayerControllor::InGrass)
        .field("magnet", &PlayerControllor::magnet)
        .field("box", &PlayerControllor::box)
        .field("boxOrignLocalPos", &PlayerControllor::boxOrignLocalPos)
        .readOnly("IsJump", &PlayerControllor::IsJump)
        .readOnly("IsCrawling", &PlayerControllor::IsCrawling)
        .field("WallCurve", &PlayerControllor::WallCurve)
        .property("gap", &PlayerControllor::gapSeconds, &PlayerControllor::setGapSeconds)
        .op("ReduceHp", &PlayerControllor::ReduceHp)
        .op("Stand", &PlayerControllor::Stand)
        .op("StopMove", &PlayerControllor::StopMove)
        .op("HandleSucceedEf", &PlayerControllor::HandleSucceedEf)
        .op("setWinTypt", &PlayerControllor::setWinTypt)
        .op("showLosePanel", &PlayerControllor::showLosePanel);
}
