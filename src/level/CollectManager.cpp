/*
 * Takes one pick-up from first contact to disappearance. OnTriggerStay sends magnet fields to the
 * pull and player contacts to a collect method chosen by type; that method applies the effect,
 * then startCollecting runs the DelayDoSomeThing coroutine. Once the coroutine has set
 * _collecting, spinning stops and further player contacts are ignored, while _move allows a single
 * pull. Power-up effects are ended later by methods invoked by name.
 */
#include "level/CollectManager.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/services/IHaptics.h"
#include "engine/render/Camera.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "framework/MonoMgr.h"
#include "framework/MusicMgr.h"
#include "framework/ResMgr.h"
#include "level/FruitAddManager.h"
#include "player/PlayerControllor.h"
#include "ui/CollectUI.h"

using engine::Entity;
using engine::Vec3;

namespace {

constexpr const char* kMagnetTag = "Magnet";
constexpr const char* kSparkle = "Sparkle";
constexpr const char* kHealing = "HealingFX";
constexpr const char* kCollectSound = "collect";
constexpr float kSparkleSeconds = 2;
constexpr double kTimeEpsilon = 1e-6;

// Accepts null, so a pick-up without hints can leave both fields unset.
void show(Entity* e, bool shown) {
    if (e) e->setActive(shown);
}

// Effects outlive the pick-up that made them, so their end runs on the kept host.
engine::Routine destroyAfter(engine::Ref<Entity> target, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // Tested after the wait, because the entity may have been destroyed in the meantime.
    if (target) target->world().destroy(target.get());
}

// Returns null after logging. Callers then skip the count but still play the collect sequence, so
// the pick-up disappears all the same.
GameDate* gameDate(const Entity& pickup) {
    GameDate* date = GameDate::Instance.get();
    if (!date)
        engine::Log::error("CollectManager on \"" + pickup.path() +
                           "\": the scene has no GameDate; the pick-up is not counted");
    return date;
}

}  // namespace

// The run-time state starts cleared (see the header); a contact reported before
// the first frame has already changed it and must not be undone here.
void CollectManager::Start() {
    show(magnetTips.get(), false);
    show(chillTips.get(), false);
}

void CollectManager::Update() {
    // Power-ups do not spin, and the other types stop once the collect sequence owns the
    // transform.
    if (_collecting || collectType == CollectType::Chill || collectType == CollectType::Magent)
        return;
    transform().rotate(spin_.over(engine::Time::deltaTime));
}

void CollectManager::FixedUpdate() {
    faceCamera(magnetTips.get());
    faceCamera(chillTips.get());
}

// The camera is looked up by name on first need and kept; if the kept reference becomes empty, it
// is looked up again. Hidden hints are skipped, so a pick-up whose hints never show makes no
// lookup.
void CollectManager::faceCamera(Entity* tips) {
    if (!tips || !tips->activeSelf()) return;
    if (!camera_) camera_ = world().find(engine::Camera::kMainCameraName);
    if (camera_) tips->transform().lookAt(camera_->transform().position(), Vec3::up());
}

void CollectManager::OnTriggerStay(engine::Collider& other) {
    if (other.tag() == kMagnetTag)
        pullTowardsPlayer(other);
    else if (other.tag() == ConstDefine::TiggerTag::Player)
        touchedByPlayer(other);
}

void CollectManager::OnTriggerExit(engine::Collider& other) {
    if (other.tag() != ConstDefine::TiggerTag::Player) return;
    if (collectType == CollectType::Magent) show(magnetTips.get(), false);
    if (collectType == CollectType::Chill) show(chillTips.get(), false);
}

// The target is read once, so the pull does not follow a moving player. _move is never cleared,
// hence later contacts with a magnet field cannot restart it.
void CollectManager::pullTowardsPlayer(engine::Collider& magnetField) {
    if (_move) return;
    _move = true;
    PlayerControllor* player = PlayerControllor::Instance.get();
    Vec3 to = player ? player->transform().position() : magnetField.transform().position();
    pull_ = engine::Tweens::move(transform(), to, kPullSeconds);
}

void CollectManager::touchedByPlayer(engine::Collider& player) {
    // The epsilon lets a contact exactly 0.15 s after the last one through: 0.15f is about
    // 0.150000006 as a double, so a difference of 0.15 would otherwise count as too short.
    if (_collecting || engine::Time::time - gap + kTimeEpsilon < kContactGap) return;
    // Set before the distance test, so a power-up touched from too far away also waits 0.15 s
    // before it is tested again.
    gap = engine::Time::time;
    toucher_ = &player.entity();
    switch (collectType) {
        case CollectType::Coin:
            collectCoin();
            break;
        case CollectType::Heart:
            collectHeart();
            break;
        case CollectType::Key:
            collectKey();
            break;
        case CollectType::Chill:
            if (nearEnough(player, chillTips.get())) collectChill();
            break;
        case CollectType::Magent:
            if (nearEnough(player, magnetTips.get())) collectMagnet();
            break;
    }
}

// Compares squared lengths to avoid a root, and height counts too. An offset of (0.6, 0, 0.7)
// gives 0.85 and collects; (1, 0, 0.5) gives 1.25 and shows the hint. Being near also hides the
// hint before the sequence starts.
bool CollectManager::nearEnough(const engine::Collider& player, Entity* tips) {
    Vec3 offset = transform().position() - player.transform().position();
    bool near = offset.sqrMagnitude() <= kNearSquared;
    show(tips, !near);
    return near;
}

void CollectManager::collectCoin() {
    if (GameDate* date = gameDate(entity())) {
        ++date->PlayerCoin;
        CollectUI::instance()->SetTheCoin(date->PlayerCoin);
    }
    // The entity's name serves as the template path, so renaming a coin changes which fruit drops.
    // This runs even when there was no GameDate to count in.
    FruitAddManager::instance()->DropSomething(entity().name());
    if (GameManager* manager = GameManager::Instance.get()) manager->HandleWin();
    startCollecting();
}

// With 2 HP the heart gives 3 and shows the healing effect; at 3 or more the value is held at 3
// without the effect. The heart is used up either way.
void CollectManager::collectHeart() {
    if (GameDate* date = gameDate(entity())) {
        // Compared before adding, so that no stored value can overflow.
        if (date->PlayerHP >= kMaxHp) {
            date->PlayerHP = kMaxHp;
        } else {
            ++date->PlayerHP;
            showHealing();
        }
        CollectUI::instance()->SetTheHp(date->PlayerHP);
    }
    startCollecting();
}

// The template places the hearts relative to its root; made at the scene root they
// would rise at the world origin, so they go under the player, who is healed.
void CollectManager::showHealing() {
    Entity* fx = ResMgr::GetInstance().Load<Entity>(kHealing);
    if (!fx) return;
    if (PlayerControllor* player = PlayerControllor::Instance.get())
        fx->transform().setParent(&player->entity().transform(), false);
}

void CollectManager::collectKey() {
    if (GameDate* date = gameDate(entity())) {
        ++date->PlayerKey;
        CollectUI::instance()->SetTheKey(date->PlayerKey);
    }
    startCollecting();
}

void CollectManager::collectChill() {
    if (GameDate* date = gameDate(entity())) date->PlayerSpeed = kBoostSpeed;
    // The string must match the op registered at the end of the file, so rename both together.
    invoke("EndAddSpeed", kBoostSeconds);
    startCollecting();
}

void CollectManager::collectMagnet() {
    if (PlayerControllor* player = PlayerControllor::Instance.get()) player->SetMagnetActive(true);
    invoke("EndTheMagnet", kMagnetSeconds);
    startCollecting();
}

void CollectManager::EndAddSpeed() {
    if (GameDate* date = GameDate::Instance.get()) date->PlayerSpeed = kNormalSpeed;
}

void CollectManager::EndTheMagnet() {
    if (PlayerControllor* player = PlayerControllor::Instance.get()) player->SetMagnetActive(false);
}

void CollectManager::startCollecting() {
    PlayerControllor* player = PlayerControllor::Instance.get();
    // Prefers the player's own entity as the flight target; the volume that touched the pick-up
    // stands in when there is no player singleton.
    startRoutine(DelayDoSomeThing(player ? &player->entity() : toucher_.get()));
}

engine::Routine CollectManager::DelayDoSomeThing(engine::Ref<Entity> player) {
    _collecting = true;
    if (auto* box = getComponent<engine::BoxCollider>()) box->setEnabled(false);
    // A magnet pull still under way would drag the pick-up off its jump and flight.
    pull_.kill();
    engine::Tweens::localMoveY(transform(), 2.6f, 0.3f);
    // Waits longer than the 0.3 s jump, so that tween is over before the flight starts writing the
    // position.
    co_await engine::WaitForSeconds{0.4f};

    engine::Tweens::scale(transform(), 0.3f, 0.3f);
    const Vec3 lift{0, 0.75f, 0};
    // With no entity to fly to, the target becomes the pick-up's own position, and the flight ends
    // after one pass.
    Vec3 playerAt = player ? player->transform().position() : transform().position() - lift;
    // Any start value of at least 0.1 would do; it only lets the loop run once before a real
    // distance is known.
    float dis = 10;
    const double flightEnds = engine::Time::time + kMaxFlightSeconds;
    while (dis >= 0.1f && engine::Time::time < flightEnds) {
        if (player) playerAt = player->transform().position();
        Vec3 target = playerAt + lift;
        Vec3 pos = transform().position();
        // Covers a share of the remaining way. At 60 frames per second that is 25/60, about 0.42,
        // so a gap of 2 units to a still player falls below 0.1 in six frames. The cap at 1 keeps
        // frames longer than 0.04 s from overshooting.
        pos += (target - pos) * std::min(1.0f, 25 * engine::Time::deltaTime);
        transform().setPosition(pos);
        dis = Vec3::distance(pos, target);
        co_await engine::NextFrame{};
    }

    // Read again because the player may have moved during the last wait. If it has gone, the last
    // known position is used.
    if (player) playerAt = player->transform().position();
    if (Entity* sparkle = ResMgr::GetInstance().Load<Entity>(kSparkle)) {
        sparkle->transform().setPosition(playerAt + Vec3{0, 1, 0});
        MonoMgr::GetInstance().StartRoutine(destroyAfter(sparkle, kSparkleSeconds));
    }
    MusicMgr::GetInstance().PlaySound(kCollectSound, false);
    engine::IHaptics::current().play(engine::HapticPattern::Selection);
    co_await engine::NextFrame{};
    // Comes last, when the sound and haptic have been started and the sparkle's removal already
    // runs on MonoMgr.
    entity().setActive(false);
}

TIPTOE_TYPE(CollectManager) {
    t.base<engine::Behaviour>()
        .field("collectType", &CollectManager::collectType)
        .field("magnetTips", &CollectManager::magnetTips)
        .field("chillTips", &CollectManager::chillTips)
        .readOnly("_move", &CollectManager::isMoving)
        .readOnly("_collecting", &CollectManager::isCollecting)
        .readOnly("gap", &CollectManager::lastContactTime)
        .op("EndAddSpeed", &CollectManager::EndAddSpeed)
        .op("EndTheMagnet", &CollectManager::EndTheMagnet);
}
