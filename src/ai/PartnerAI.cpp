/*
 * Drives a partner that wanders in a rectangle, flees from nearby enemies, runs to an end point
 * and dances after a win, and dies when its health runs out. Each frame Update settles death and
 * pauses first, then SetAI_Type chooses the state and act carries it out. A separate routine picks
 * the destination at intervals, reading the state and the flight direction that the frame code
 * left behind. Death and the win are both remembered in flags, and death takes precedence.
 */
#include "ai/PartnerAI.h"

#include <cmath>

#include "ai/FieldOfView.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflection/TypeRegistry.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"

using engine::Vec3;

namespace {
// A destination this close to the last one asked for is not asked for again.
constexpr float kRepath = 0.05f;

// Ignores height, so an end point above or below the partner's pivot can still be reached.
float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

float partnerSpeed() {
    const GameDate* date = GameDate::Instance.get();
    return date ? date->PartnerSpeed : 2;
}
}  // namespace

void PartnerAI::Start() {
    Ani = entity().getComponent<engine::AnimationController>();
    Nav = entity().getComponent<engine::NavAgent>();
    // Replaces any health set beforehand; without a GameDate that value stays.
    if (const GameDate* date = GameDate::Instance.get()) PartnerHP = date->PartnerHP;
    Pos = transform().position();  // until the first pick it stays where it was placed
    startRoutine(setAiDistance());
}

// Only chooses Pos; act() sends the agent there. A change of state alters the speed at once, but
// the destination only at the next pick. In the other states nothing is picked and the last wait
// is repeated.
engine::Routine PartnerAI::setAiDistance() {
    co_await engine::WaitForSeconds{changeTime};
    for (;;) {
        const Vec3 at = transform().position();
        if (theAiType == E_PartnerAI_Type::Normal) {
            changeTime = kPickWait;
            Pos = {engine::Random::range(minPos.x, maxPos.x), at.y,
                   engine::Random::range(minPos.z, maxPos.z)};
        } else if (theAiType == E_PartnerAI_Type::FindNPC) {
            changeTime = kPickWait;
            // 1 to 3 m further from the enemy on each axis; a zero direction counts as +.
            const float a = static_cast<float>(engine::Random::range(1, 4));
            // The whole-number range leaves out its upper bound. From (5, 0, 5) with Dis (-0.6, 0,
            // 0.8), a = 2 and c = 3, the partner heads for (3, 0, 8).
            const float c = static_cast<float>(engine::Random::range(1, 4));
            Pos = at + Vec3{Dis.x >= 0 ? a : -a, 0, Dis.z >= 0 ? c : -c};
        }
        co_await engine::WaitForSeconds{changeTime};
    }
}

// ---------------------------------------------------------------- every frame

void PartnerAI::Update() {
    if (!dead_ && PartnerHP <= 0) die();  // however still it stood when the health ran out
    if (dead_) {
        holdStill();
        return;
    }
    const GameManager* gm = GameManager::Instance.get();
    const E_GameType type = gm ? gm->GameType : E_GameType::Null;
    // The game state reads Win for one frame only (the player's arrival sets NULL
    // again the next frame): the win is remembered, so the run home goes on.
    if (type == E_GameType::Win) won_ = true;
    // Without a GameManager the type reads Null, so the partner stands still. A remembered win
    // skips this pause.
    if (!won_ &&
        ((gm && gm->IsTriggetProp) || type == E_GameType::Start || type == E_GameType::Null)) {
        theAiType = E_PartnerAI_Type::Null;
        holdStill();
        return;
    }
    SetAI_Type();
    act();
}

// Order matters: death beats the win, and the win beats nearby enemies. It is also an op, so it
// checks health and the win itself instead of relying on Update having done so.
void PartnerAI::SetAI_Type() {
    if (dead_) return;
    if (PartnerHP <= 0) {
        theAiType = E_PartnerAI_Type::Die;
        return;
    }
    const GameManager* gm = GameManager::Instance.get();
    if (won_ || (gm && gm->GameType == E_GameType::Win)) {
        won_ = true;
        theAiType = E_PartnerAI_Type::SuccessDo;
        return;
    }
    FindNpc();
    theAiType = NPC.empty() ? E_PartnerAI_Type::Normal : E_PartnerAI_Type::FindNPC;
}

void PartnerAI::FindNpc() {
    NPC.clear();
    const Vec3 at = transform().position();
    for (engine::Collider* volume : engine::Physics::overlapSphere(world(), at, FindRadius,
                                                                    targetMask)) {
        engine::Entity& enemy = volume->entity();
        // Added before the distance check so that front() exists even for the first volume. Dis
        // ends up pointing away from the first enemy kept; if none is kept the state becomes
        // Normal, which does not read it.
        NPC.push_back(&enemy);
        Dis = (at - NPC.front()->transform().position()).normalized();
        // The sphere touches volumes whose centre lies farther off: those do not count.
        if (Vec3::distance(at, enemy.transform().position()) > FindRadius) NPC.pop_back();
    }
}

void PartnerAI::act() {
    const float speed = partnerSpeed();
    switch (theAiType) {
        case E_PartnerAI_Type::Normal:
            setWalkSpeed(0.75f);
            goTo(Pos, speed);
            break;
        case E_PartnerAI_Type::FindNPC:
            setWalkSpeed(1);
            goTo(Pos, speed + kFleeSpeedUp);
            break;
        case E_PartnerAI_Type::SuccessDo:
            setWalkSpeed(1);
            // Without an end point the partner dances where it stands.
            if (EndPos &&
                flatDistance(transform().position(), EndPos->transform().position()) > kDanceReach)
                goTo(EndPos->transform().position(), speed + kHomeSpeedUp);
            else
                danceAtEnd();
            break;
        case E_PartnerAI_Type::Die:
            die();
            holdStill();
            break;
        case E_PartnerAI_Type::Null:
            holdStill();
            break;
    }
}

void PartnerAI::danceAtEnd() {
    holdStill();
    transform().setRotation(engine::Quat::lookRotation({0, 0, -1}));
    if (Ani) Ani->setTrigger(ConstDefine::AnimatorStr::Dance);
}

// Update calls this once, because dead_ is set here and tested first. Leaving SuccessDo also
// matters: holdStill would otherwise keep the walk speed of the run home.
void PartnerAI::die() {
    dead_ = true;
    theAiType = E_PartnerAI_Type::Null;
    if (Ani) Ani->setTrigger(ConstDefine::AnimatorStr::Dead);
    if (auto* capsule = entity().getComponent<engine::CapsuleCollider>())
        capsule->setEnabled(false);
    forgetInEveryCone();
}

// A cone schedules forgetting only for targets scanned beyond its radius, so a partner that died
// inside it could otherwise stay registered and be chased.
void PartnerAI::forgetInEveryCone() {
    for (FieldOfView* cone : world().findObjectsOfType<FieldOfView>())
        cone->forget(entity().name());
}

// ---------------------------------------------------------------- parts

std::vector<std::string> PartnerAI::npcNames() const {
    std::vector<std::string> names;
    // Enemies that have left the scene since the last search are skipped.
    for (const auto& e : NPC)
        if (e) names.push_back(e->name());
    return names;
}

void PartnerAI::setWalkSpeed(float value) {
    if (Ani) Ani->setFloat(ConstDefine::AnimatorStr::WalkSpeed, value);
}

void PartnerAI::goTo(Vec3 point, float speed) {
    if (!Nav || !Nav->isActiveAndEnabled()) {
        // Forgets the request so that the destination is sent afresh once the agent is back on.
        hasRequested_ = false;
        return;
    }
    // Set before the early return, so a new speed applies even when the destination is unchanged.
    Nav->speed = speed;
    // Asks again for the same point if the agent no longer has a path.
    if (hasRequested_ && Vec3::distance(point, requested_) <= kRepath && Nav->hasPath()) return;
    Nav->setDestination(point);
    requested_ = point;
    hasRequested_ = true;
}

void PartnerAI::holdStill() {
    // The path is reset only after a request of our own, so calling this every frame costs little.
    if (hasRequested_ && Nav && Nav->isActiveAndEnabled()) Nav->resetPath();
    hasRequested_ = false;
    // While celebrating, the walk speed set by act() is left alone.
    if (theAiType != E_PartnerAI_Type::SuccessDo) setWalkSpeed(0);
}

// ---------------------------------------------------------------- triggers

void PartnerAI::OnTriggerEnter(engine::Collider& other) {
    if (!other.entity().compareTag(ConstDefine::TiggerTag::Attack)) return;
    const GameDate* date = GameDate::Instance.get();
    // Health may drop below zero here; the next Update tests for zero or less and handles the
    // death.
    PartnerHP -= date ? date->EnemyAttack : 1;
}

// A Pos set before Start is replaced there by the partner's own position. Running SetAI_Type as an
// op changes the state only; movement waits for Update, which decides again.
TIPTOE_TYPE(PartnerAI) {
    t.base<engine::Behaviour>()
        .field("theAiType", &PartnerAI::theAiType)
        .field("Pos", &PartnerAI::Pos)
        .field("Dis", &PartnerAI::Dis)
        .field("minPos", &PartnerAI::minPos)
        .field("maxPos", &PartnerAI::maxPos)
        .field("FindRadius", &PartnerAI::FindRadius)
        .field("targetMask", &PartnerAI::targetMask)
        .field("changeTime", &PartnerAI::changeTime)
        .field("EndPos", &PartnerAI::EndPos)
        .property("PartnerHP", &PartnerAI::getPartnerHP, &PartnerAI::setPartnerHP)
        .readOnly("dead", &PartnerAI::dead)
        .readOnly("NPC", &PartnerAI::npcNames)
        .op("SetAI_Type", &PartnerAI::SetAI_Type)
        .op("FindNpc", &PartnerAI::FindNpc);
}
