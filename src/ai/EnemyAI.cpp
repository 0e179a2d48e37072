/*
 * Runs an enemy that patrols, chases what its vision cone finds, charges when an alarm is raised,
 * attacks at close range and dances at the end. Each frame Update first settles the state, then
 * act turns it into agent goals, colliders, animation values and the light flag, and updateIcon
 * keeps the mark in step with the cone's targets. A routine started in Start draws new patrol
 * points meanwhile, and the trigger callbacks track the grass that can hide the body. Game state,
 * speeds and the player come from shared instances that may be absent, so they are looked up anew
 * and tested for null.
 */
#include "ai/EnemyAI.h"

#include <algorithm>

#include "ai/FieldOfView.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "framework/MusicMgr.h"
#include "player/PlayerControllor.h"

using engine::Vec3;

namespace {
constexpr const char* kGrassTag = "Grass";
constexpr const char* kCutSound = "hit";
// How far a chased object may move before the path is asked for again.
constexpr float kChaseRepath = 0.2f;
// For goals that do not drift, the patrol point and the enemy's own place, so a small tolerance is
// enough.
constexpr float kFixedRepath = 0.05f;

// Without a GameManager this gives Null, which SetAI_Type treats like any other state outside
// Starting: the enemy patrols.
E_GameType gameType() {
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->GameType : E_GameType::Null;
}

PlayerControllor* thePlayer() {
    return PlayerControllor::Instance.get();
}

bool playerTraversing() {
    PlayerControllor* p = thePlayer();
    return p && p->isJumpAndCrawling;
}
}  // namespace

// The components are looked up once here and may be missing, so later code tests Ani, Nav and fov_
// before use.
void EnemyAI::Start() {
    _inGrass = false;
    grass_.clear();
    Ani = entity().getComponent<engine::AnimationController>();
    Nav = entity().getComponent<engine::NavAgent>();
    fov_ = entity().getComponent<FieldOfView>();
    setHands(false);
    if (TipImage) TipImage->entity().setActive(false);
    if (BUFF) BUFF->setActive(false);
    startRoutine(setAiDistance());
}

engine::Routine EnemyAI::setAiDistance() {
    // The first point is drawn only after a full period; until then Dis keeps the value it was
    // given.
    co_await engine::WaitForSeconds{kPatrolPeriod};
    for (;;) {
        Dis = {engine::Random::range(minPos.x, maxPos.x), transform().position().y,
               engine::Random::range(minPos.z, maxPos.z)};
        co_await engine::WaitForSeconds{kPatrolPeriod};
    }
}

// ---------------------------------------------------------------- every frame

void EnemyAI::Update() {
    // Done before the early returns below, so that _inGrass stays right while the enemy is idle
    // too.
    if (grass_.prune()) {
        engine::Log::info("_inGrass false");  // the tile it stood in was cut or removed
        _inGrass = false;
    }

    GameManager* gm = GameManager::Instance.get();
    if (gameType() == E_GameType::Start || (gm && gm->IsEnemyDie)) {
        theAiType = E_AI_Type::Null;
        if (!agentOn()) return;
        actNull();
        updateIcon();
        return;
    }
    SetAI_Type();
    // With the agent off the state is decided but not acted on. Dance is exempt because it
    // switches the agent off itself.
    if (theAiType != E_AI_Type::Dance && !agentOn()) return;
    act();
    updateIcon();
}

// Decides the state; the order of the tests is their priority: a lost level, then a hidden player
// or a level not running, then the alarm, then the cone's targets. It also sets the shared speed,
// the mark and the agent's switch, so calling it is more than a query.
void EnemyAI::SetAI_Type() {
    GameManager* gm = GameManager::Instance.get();
    GameDate* date = GameDate::Instance.get();
    PlayerControllor* player = thePlayer();
    const bool traversing = playerTraversing();
    auto setSpeed = [date](float speed) {
        if (date) date->EnemySpeed = speed;
    };

    // Takes back the switch-off made by a dropped target or by Dance, but not while the player
    // still vaults or crawls.
    if (!traversing && Nav) Nav->setEnabled(true);
    const E_GameType type = gameType();
    if (type == E_GameType::Lose) {
        theAiType = E_AI_Type::Dance;
        return;
    }
    // Tested before the alarm, so a player crouching in grass is left alone even when an alarm has
    // been raised.
    if ((player && player->HandleCrouch() && player->InGrass) || type != E_GameType::Starting) {
        theAiType = E_AI_Type::Normal;
        setSpeed(kPatrolSpeed);
        return;
    }
    // The charge needs no sighting: it heads for the Player reference, whatever the cone has
    // found.
    if (gm && gm->IsTriggetProp) {
        showTip(gantanhao);
        theAiType = E_AI_Type::FindPropPlayer;
        setSpeed(kChargeSpeed);
        if (Player &&
            Vec3::distance(transform().position(), Player->transform().position()) <=
                stopDistance &&
            !traversing)
            theAiType = E_AI_Type::Attack;
        return;
    }
    setSpeed(kPatrolSpeed);
    // isSetA stays true from a sighting until setTipImage clears it, so a mark still waiting for
    // its timeout is not hidden here.
    if (!isSetA) setTipImage();
    NearObj = fov_ ? fov_->FindNearTarget() : nullptr;
    const bool chaseOver = player && player->isEnemyAiEnd;
    if (!NearObj) {
        theAiType = chaseOver ? E_AI_Type::Dance : E_AI_Type::Normal;
        return;
    }
    if (chaseOver) {
        theAiType = E_AI_Type::Dance;
        if (fov_) fov_->forgetAll();
        return;
    }
    isSetA = true;
    engine::Entity& near = *NearObj;
    // A dead or missing player is let go; anyone is let go while the player vaults
    // or crawls. A partner's health is not the player's and is not read here.
    bool drop = traversing;
    if (near.compareTag(ConstDefine::TiggerTag::Player)) {
        const PlayerControllor* controller = near.getComponent<PlayerControllor>();
        drop = drop || !controller || controller->PlayerHP < 1;
    }
    // A chase or attack state is still set below, but with the agent off Update returns before
    // act, so nothing is carried out this frame. The agent comes back on in the next SetAI_Type
    // that finds the player neither vaulting nor crawling.
    if (drop) {
        if (fov_) fov_->forget(near.name());
        if (Nav) Nav->setEnabled(false);
    }
    theAiType = E_AI_Type::FindPlayer;
    if (Vec3::distance(transform().position(), near.transform().position()) <= stopDistance &&
        !traversing)
        theAiType = E_AI_Type::Attack;
}

// The states that can be decided each set hands, body volume and walk value anew, because the
// state before may have left them different: Attack turns the hands on, Null turns the body volume
// off.
void EnemyAI::act() {
    GameManager* gm = GameManager::Instance.get();
    GameDate* date = GameDate::Instance.get();
    const float speed = date ? date->EnemySpeed : kPatrolSpeed;
    auto setLight = [gm](bool on) {
        if (gm) gm->IsChangeEnvironmentLight = on;
    };
    switch (theAiType) {
        case E_AI_Type::Normal:
            HandleBodyShow(false);
            setLight(false);
            setHands(false);
            setBodyVolume(true);
            blendWalkSpeed(0.5f, 0);
            if (Nav) Nav->speed = speed;
            goTo(Dis, kFixedRepath);
            break;
        case E_AI_Type::FindPlayer:
            HandleBodyShow(true);
            setLight(true);
            setHands(false);
            setBodyVolume(true);
            blendWalkSpeed(1, 0.5f);
            if (Nav) {
                Nav->stoppingDistance = stopDistance;
                // A chase uses its own speed, not the EnemySpeed that SetAI_Type has just set.
                Nav->speed = date ? date->EnemyAddSpeed : 1.2f;
            }
            if (NearObj) goTo(NearObj->transform().position(), kChaseRepath);
            break;
        case E_AI_Type::FindPropPlayer:
            HandleBodyShow(true);
            setLight(true);
            setHands(false);
            setBodyVolume(true);
            blendWalkSpeed(0.5f, 0);
            if (Nav) {
                Nav->speed = speed;
                Nav->stoppingDistance = stopDistance;
            }
            if (Player) goTo(Player->transform().position(), kChaseRepath);
            break;
        case E_AI_Type::Attack:
            setLight(true);
            setHands(true);
            setBodyVolume(true);
            setWalkSpeed(0);
            trigger(ConstDefine::AnimatorStr::Attack);
            break;
        case E_AI_Type::Null:
            actNull();
            break;
        case E_AI_Type::Dance:
            if (Nav) Nav->setEnabled(false);
            // Makes the next goTo ask for a path again instead of relying on one from before the
            // switch-off.
            hasRequested_ = false;
            HandleBodyShow(true);
            setLight(false);
            setHands(false);
            setBodyVolume(true);
            setWalkSpeed(0);
            trigger(ConstDefine::AnimatorStr::Dance);
            break;
        case E_AI_Type::FinallyAttack:
            break;  // never decided
    }
}

void EnemyAI::actNull() {
    if (GameManager* gm = GameManager::Instance.get()) gm->IsChangeEnvironmentLight = false;
    setHands(false);
    setBodyVolume(false);
    setWalkSpeed(0);
    // Making its own position the goal ends a walk in progress; on later frames goTo finds the
    // same goal already reached and asks for nothing.
    goTo(transform().position(), kFixedRepath);
}

// A seen target shows gantanhao and stops the timeout. Once the targets are gone, wenhao stays up
// until the timeout hides it; without an earlier sighting nothing changes.
void EnemyAI::updateIcon() {
    if (!fov_) return;
    if (fov_->targets.empty()) {
        if (!isSetA) return;
        setTipPicture(wenhao);
        // One timeout at a time; scheduling one per frame would leave stale ones
        // that hide a "!" shown again in the meantime.
        if (!tipPending()) tipTimer_ = startRoutine(tipTimeout());
    } else {
        // Without this, a timeout begun when the target was lost would hide the mark after the
        // target is seen again.
        cancelTip();
        showTip(gantanhao);
    }
}

engine::Routine EnemyAI::tipTimeout() {
    co_await engine::WaitForSeconds{kTipSeconds};
    setTipImage();
}

bool EnemyAI::tipPending() const {
    // An empty handle has no state and counts as not pending, which is what cancelTip leaves
    // behind.
    return tipTimer_.state() && !tipTimer_.state()->finished;
}

void EnemyAI::cancelTip() {
    if (tipPending()) stopRoutine(tipTimer_);
    tipTimer_ = {};
}

// ---------------------------------------------------------------- parts

bool EnemyAI::agentOn() const {
    return Nav && Nav->enabled();
}

// Called every frame, but asks for a path only when the goal has moved or no path leads there. The
// distance is taken from the last requested point, so slow movement adds up: at tolerance 0.2, a
// target moving 0.15 a frame is asked for again on the second frame, at 0.3.
void EnemyAI::goTo(Vec3 point, float tolerance) {
    if (!Nav || !Nav->isActiveAndEnabled()) {
        hasRequested_ = false;
        return;
    }
    const bool sameGoal = hasRequested_ && Vec3::distance(point, requested_) <= tolerance;
    // Having no path is fine once the enemy has arrived, with 0.25 of slack beyond the stopping
    // distance; farther away it means the request must be repeated.
    const bool underWay = Nav->hasPath() || Vec3::distance(transform().position(), point) <=
                                                Nav->stoppingDistance + 0.25f;
    if (sameGoal && underWay) return;
    Nav->setDestination(point);
    requested_ = point;
    hasRequested_ = true;
}

// Attack alone turns the hand boxes on; Start and the other states that can be decided turn them
// off.
void EnemyAI::setHands(bool on) {
    for (const auto& hand : {Lhand, Rhand})
        if (hand)
            if (auto* box = hand->getComponent<engine::BoxCollider>()) box->setEnabled(on);
}

void EnemyAI::setBodyVolume(bool on) {
    if (auto* capsule = entity().getComponent<engine::CapsuleCollider>()) capsule->setEnabled(on);
}

void EnemyAI::setWalkSpeed(float value) {
    if (Ani) Ani->setFloat(ConstDefine::AnimatorStr::WalkSpeed, value);
}

// Keeps no progress between calls: the result depends only on the frame's length. From 1 to 0.5 at
// 0.02 s gives 0.95, and from 0.2 s upwards it is `to`.
void EnemyAI::blendWalkSpeed(float from, float to) {
    setWalkSpeed(from + (to - from) * std::min(1.0f, 5 * engine::Time::deltaTime));
}

void EnemyAI::trigger(const char* name) {
    if (Ani) Ani->setTrigger(name);
}

// Changes the picture only, while showTip also makes the mark visible.
void EnemyAI::setTipPicture(const std::shared_ptr<engine::Bitmap>& picture) {
    if (TipImage) TipImage->material()->picture = picture;
}

void EnemyAI::showTip(const std::shared_ptr<engine::Bitmap>& picture) {
    if (!TipImage) return;
    TipImage->entity().setActive(true);
    setTipPicture(picture);
}

void EnemyAI::setTipImage() {
    if (TipImage) TipImage->entity().setActive(false);
    // Cleared together with hiding the mark; left true, it would make updateIcon start another
    // timeout.
    isSetA = false;
}

void EnemyAI::HandleBodyShow(bool show) {
    // Only an enemy standing in grass can be hidden, and only when the state does not ask for it
    // to be shown.
    const bool visible = show || !_inGrass;
    if (body) body->setActive(visible);
    if (head) head->setActive(visible);
}

engine::Entity* EnemyAI::FindNearDoor() const {
    GameDate* date = GameDate::Instance.get();
    if (!date) return nullptr;
    const Vec3 at = transform().position();
    engine::Entity* best = nullptr;
    float bestDistance = 0;
    for (const auto& door : date->ListDoors) {
        engine::Entity* e = door.get();
        if (!e) continue;
        const float d = Vec3::distance(at, e->transform().position());
        // Strictly nearer, so of two doors at equal distance the first in the list wins.
        if (!best || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    return best;
}

void EnemyAI::CutGrass() {
    engine::Log::info("cutGrass");
    if (cutGrass) cutGrass->setActive(true);
    MusicMgr::GetInstance().PlaySound(kCutSound, false);
    // Hide is called by its name, so renaming it means changing this string as well.
    invoke("Hide", kBladeSeconds);
}

void EnemyAI::Hide() {
    if (cutGrass) cutGrass->setActive(false);
}

// ---------------------------------------------------------------- triggers

void EnemyAI::OnTriggerEnter(engine::Collider& other) {
    const engine::Entity& e = other.entity();
    if (e.compareTag(ConstDefine::TiggerTag::EnemyDie)) {
        // The flag is in the shared GameManager, so other enemies also go idle from their next
        // Update, not just the one that touched the hazard.
        if (GameManager* gm = GameManager::Instance.get()) gm->IsEnemyDie = true;
        if (Nav) Nav->setEnabled(false);
    } else if (e.compareTag(kGrassTag)) {
        auto* physics = world().system<engine::PhysicsSystem>();
        engine::Collider* own = physics ? physics->reportingVolume() : nullptr;
        if (!own || &own->entity() != &entity()) return;  // the hands or the blade
        // Kept as pairs of own volume and tile, since neighbouring tiles can be entered before the
        // last one is left.
        grass_.enter(*own, other);
        _inGrass = true;
    }
}

void EnemyAI::OnTriggerExit(engine::Collider& other) {
    if (!other.entity().compareTag(kGrassTag)) return;
    auto* physics = world().system<engine::PhysicsSystem>();
    engine::Collider* own = physics ? physics->reportingVolume() : nullptr;
    // The same test as on entering, so that only pairs recorded there are taken out.
    if (!own || &own->entity() != &entity()) return;
    grass_.exit(*own, other);
    if (!grass_.empty()) return;  // still in the next tile
    engine::Log::info("_inGrass false");
    _inGrass = false;
}

// The strings are the registered names and do not follow a renamed member by themselves.
// tipPending is read-only because it is worked out from tipTimer_ and has no field to write.
TIPTOE_TYPE(EnemyAI) {
    t.base<engine::Behaviour>()
        .field("theAiType", &EnemyAI::theAiType)
        .field("stopDistance", &EnemyAI::stopDistance)
        .field("Dis", &EnemyAI::Dis)
        .field("NearObj", &EnemyAI::NearObj)
        .field("minPos", &EnemyAI::minPos)
        .field("maxPos", &EnemyAI::maxPos)
        .field("Lhand", &EnemyAI::Lhand)
        .field("Rhand", &EnemyAI::Rhand)
        .field("TipImage", &EnemyAI::TipImage)
        .field("wenhao", &EnemyAI::wenhao)
        .field("gantanhao", &EnemyAI::gantanhao)
        .field("isSetA", &EnemyAI::isSetA)
        .field("Player", &EnemyAI::Player)
        .field("BUFF", &EnemyAI::BUFF)
        .field("body", &EnemyAI::body)
        .field("head", &EnemyAI::head)
        .field("cutGrass", &EnemyAI::cutGrass)
        .field("_inGrass", &EnemyAI::_inGrass)
        .readOnly("tipPending", &EnemyAI::tipPending)
        .op("CutGrass", &EnemyAI::CutGrass)
        .op("Hide", &EnemyAI::Hide)
        .op("setTipImage", &EnemyAI::setTipImage)
        .op("SetAI_Type", &EnemyAI::SetAI_Type);
}
