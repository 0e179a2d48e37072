/*
 * Runs a cage from locked to rescued. The player's entry either shows the key icon or calls
 * `open`, which does everything due at once: door, camera, counters, flash, captive and win check.
 * From then on Update waits for the captive to reach its place and starts the dance. `reduced` and
 * `arriveEndPos` mark the two steps as done, so neither happens twice.
 */
#include "level/CageRecuse.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/services/Log.h"
#include "engine/tween/Tweens.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "framework/MusicMgr.h"
#include "framework/ResMgr.h"
#include "ui/CollectUI.h"

namespace {
constexpr const char* kFlash = "flash";
constexpr const char* kOpen = "Open";
// The flash bursts in the middle of the cage, a metre up.
const engine::Vec3 kFlashPlace{0, 1, 0};
}  // namespace

// The need grows with the rescues because opening does not spend keys: one key opens the first
// cage, and with one rescued it takes two. So (1, 0) and (2, 1) open, while (1, 1) does not; with
// two or more rescued the answer is no for any number of keys.
bool CageRecuse::KeysOpen(int keys, int rescued) {
    return (keys >= 1 && rescued == 0) || (rescued == 1 && keys >= 2);
}

// The line runs along world +z, whichever way the gathering point faces; count 0 is the gathering
// point itself.
engine::Vec3 CageRecuse::LinePlace(engine::Vec3 gatheringPoint, int count) {
    return gatheringPoint + engine::Vec3{0, 0, 1} * (static_cast<float>(count) * kLineSpacing);
}

void CageRecuse::Awake() {
    manCount = 0;
    reduced = false;
    arriveEndPos = false;
    if (doorBoxCollider) doorBoxCollider->entity().setActive(true);
    // The agent is looked up on the captive's own entity, replacing whatever `Nav` held before.
    Nav = cageManAnimator ? cageManAnimator->entity().getComponent<engine::NavAgent>() : nullptr;
    if (gameKey) {
        gameKey->setActive(false);
        // The pulse is started once here, so showing and hiding the icon only has to switch the
        // entity.
        engine::Tweens::scale(gameKey->transform(), kKeyPulseScale, kKeyPulseTime)
            .setLoops(-1, engine::LoopType::Yoyo);
    }
}

void CageRecuse::OnTriggerEnter(engine::Collider& other) {
    if (!other.entity().compareTag(ConstDefine::TiggerTag::Player) || reduced) return;
    GameDate* date = GameDate::Instance.get();
    // Without a GameDate there are no keys to count, so the cage stays locked and shows the icon.
    if (!date || !KeysOpen(date->PlayerKey, date->CurRecuseMan)) {
        showKeyIcon();
        return;
    }
    open();
}

void CageRecuse::OnTriggerExit(engine::Collider& other) {
    if (!other.entity().compareTag(ConstDefine::TiggerTag::Player)) return;
    if (gameKey && gameKey->activeSelf()) gameKey->setActive(false);
}

void CageRecuse::showKeyIcon() {
    if (!gameKey) return;
    if (!gameKey->activeSelf()) gameKey->setActive(true);
    // Aimed at where the camera is at this moment; the icon is turned again only on a further
    // entry.
    if (engine::Camera* camera = engine::Camera::main())
        gameKey->transform().lookAt(camera->transform().position(), engine::Vec3{0, 0, -1});
}

void CageRecuse::open() {
    // Set first, so that another entry cannot open the cage or count the rescue a second time.
    reduced = true;
    if (cageDoorOpen) {
        cageDoorOpen->setTrigger(kOpen);
        MusicMgr::GetInstance().PlaySound("openDoor", false);
    }
    // The door no longer blocks the way out, for the captive's agent too.
    if (doorBoxCollider) doorBoxCollider->entity().setActive(false);

    zoomTo(kOpenFieldOfView);
    // The call goes by name, so renaming the method means changing this string and the op
    // registered below.
    invoke("ResetFollowCamera", kZoomHold);

    ++manCount;
    GameDate* date = GameDate::Instance.get();
    // Raised only after KeysOpen has decided on this cage; the next cage is judged by the new
    // number.
    if (date) ++date->CurRecuseMan;
    CollectUI::instance()->SetTheRecuseMan(date ? date->CurRecuseMan : manCount);

    // A missing flash is skipped, and the rescue carries on without it.
    if (engine::Entity* flash = ResMgr::GetInstance().Load<engine::Entity>(kFlash)) {
        flash->transform().setParent(&transform(), false);
        flash->transform().setLocalPosition(kFlashPlace);
    }
    sendCaptiveOff();
    if (cageManAnimator) cageManAnimator->setFloat(ConstDefine::AnimatorStr::WalkSpeed, 1);
    // Comes last, so the rescue is already counted and the captive sent off when the win is
    // handled.
    if (GameManager* gm = GameManager::Instance.get()) gm->HandleWin();
}

// Relies on `open` having raised `manCount`: a count of 1 puts the captive one spacing beyond the
// gathering point. Without an agent or a gathering point `walking_` is left untouched, and Update
// never sees an arrival.
void CageRecuse::sendCaptiveOff() {
    if (!Nav) return;
    GameManager* gm = GameManager::Instance.get();
    engine::Entity* gathering = gm ? gm->RecuseEndPos.get() : nullptr;
    if (!gathering) {
        noWay_.error([this] {
            return "CageRecuse on \"" + entity().path() +
                   "\": the level sets no RecuseEndPos; the captive stays in its cage";
        });
        return;
    }
    linePlace_ = LinePlace(gathering->transform().position(), manCount);
    // The captive walks at the player's pace; with no GameDate the agent keeps its own speed.
    if (GameDate* date = GameDate::Instance.get()) Nav->speed = date->PlayerSpeed;
    walking_ = Nav->setDestination(linePlace_);
    if (!walking_)
        noWay_.error([this] {
            return "CageRecuse on \"" + entity().path() + "\": the captive cannot walk to (" +
                   std::to_string(linePlace_.x) + ", " + std::to_string(linePlace_.z) +
                   "); it stays in its cage";
        });
}

// The end of the path alone does not prove arrival, since the agent may have lost its path on the
// way, so the distance is checked too. `walking_` is set only once `Nav` is known to exist, which
// makes the dereference after it valid.
bool CageRecuse::captiveArrived() const {
    if (!walking_ || Nav->hasPath()) return false;
    const engine::Vec3 at = Nav->transform().position();
    const float flat = std::hypot(at.x - linePlace_.x, at.z - linePlace_.z);
    // Height is left out of the distance. The 0.05 floor matters for small stopping distances: 0
    // allows 0.05 plus the slack, 0.5 allows 0.5 plus the slack.
    return flat <= std::max(Nav->stoppingDistance, 0.05f) + kReachSlack;
}

void CageRecuse::Update() {
    // `arriveEndPos` ends the checks after the first arrival, so the dance is triggered once.
    if (!reduced || arriveEndPos || !Nav || !captiveArrived()) return;
    if (cageManAnimator) cageManAnimator->setTrigger(ConstDefine::AnimatorStr::Dance);
    arriveEndPos = true;
}

void CageRecuse::ResetFollowCamera() {
    zoomTo(kNormalFieldOfView);
}

// Serves both the zoom on opening and the way back; without a main camera it does nothing.
void CageRecuse::zoomTo(float fieldOfView) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Tweens::fieldOfView(
        camera, [camera] { return camera->fieldOfView; },
        [camera](float v) { camera->fieldOfView = v; }, fieldOfView, kZoomTime);
}

TIPTOE_TYPE(CageRecuse) {
    t.base<engine::Behaviour>()
        .field("cageManAnimator", &CageRecuse::cageManAnimator)
        .field("cageDoorOpen", &CageRecuse::cageDoorOpen)
        .field("reduced", &CageRecuse::reduced)
        .field("arriveEndPos", &CageRecuse::arriveEndPos)
        .field("Nav", &CageRecuse::Nav)
        .field("doorBoxCollider", &CageRecuse::doorBoxCollider)
        .field("gameKey", &CageRecuse::gameKey)
        .op("ResetFollowCamera", &CageRecuse::ResetFollowCamera);
}
