/*
 * Carries a puzzle from the player walking in to the door opening and control going back. The
 * trigger volume calls enter, which swaps panels, hides a layer, glides the camera and registers
 * the step listener; the derived class counts steps in onStep and calls win. Update then runs
 * ReactionTime down to SuccessToDO, which opens the door and schedules RestoreData, while
 * exitStation is the way out without a win. The flags isTrigger, isSuccess and alreadySuccess gate
 * these stages. Derived classes that override Start or Update must call the base versions, or the
 * exit listener and the countdown are lost.
 */
#include "puzzles/PuzzleStation.h"

#include "camera/CameraController.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/services/Log.h"
#include "engine/render/Camera.h"
#include "engine/services/IHaptics.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "framework/MusicMgr.h"
#include "framework/UIManager.h"

// Scoped to this entity, unlike the exit event, which is registered under its plain name and can
// reach several stations; exitStation therefore tests isTrigger.
std::string PuzzleStation::stepEvent() const {
    return entity().scopedName(stepEventName());
}

void PuzzleStation::reportProblem(const std::string& what) const {
    engine::Log::error(std::string(typeName()) + " on \"" + entity().path() + "\": " + what);
}

void PuzzleStation::Start() {
    // Missing references are reported, not fatal. The door steps test Door before they use it.
    if (!Door) reportProblem("the level sets no Door; winning opens nothing");
    if (!DoorCameraPos) reportProblem("the level sets no DoorCameraPos; the camera stays put at the win");
    if (!framingPoint()) reportProblem("no framing point; the camera stays put at entry");
    EventCenter::GetInstance().AddEventListener(exitEventName(),
                                                Handler<>::Of(this, &PuzzleStation::exitStation));
    engine::Entity* door = Door.get();
    GameDate* date = GameDate::Instance.get();
    // A door tagged EndDoor is left out: it is neither closed in GameDate nor added to ListDoors
    // here.
    if (door && date && !door->compareTag(ConstDefine::TiggerTag::EndDoor)) {
        date->setDoor(door, false);
        date->ListDoors.emplace_back(door);
    }
}

void PuzzleStation::OnDestroy() {
    EventCenter& hub = EventCenter::GetInstance();
    hub.RemoveEventListener(exitEventName(), Handler<>::Of(this, &PuzzleStation::exitStation));
    // The step listener is normally gone after handBack, but the station may be destroyed while
    // the player is still at it.
    hub.RemoveEventListener(stepEvent(), Handler<>::Of(this, &PuzzleStation::onStep));
}

void PuzzleStation::OnTriggerEnter(engine::Collider& other) {
    if (!other.entity().compareTag(ConstDefine::TiggerTag::Player)) return;
    // RestoreData clears isSuccess but not alreadySuccess, so a won station cannot be entered a
    // second time.
    if (isTrigger || alreadySuccess) return;
    enter();
}

void PuzzleStation::enter() {
    UIManager& ui = UIManager::GetInstance();
    ui.ShowPanel(ConstDefine::UIStr::PuzzleTipPanel, E_UI_Layer::Bot);
    ui.ShowPanel(ConstDefine::UIStr::ExitPanel, E_UI_Layer::Bot);
    hideLayer();
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->IsTriggetProp = true;
        gm->AlreadySuccess = false;
    }
    // Registered at entry and removed in handBack, so steps count only while the station is in
    // use. The isTrigger test before enter keeps it from being added twice.
    EventCenter::GetInstance().AddEventListener(stepEvent(),
                                                Handler<>::Of(this, &PuzzleStation::onStep));
    isTrigger = true;
    // One glide per entry: the framing point holds still while the player is here.
    if (CameraController* cam = CameraController::Instance.get())
        cam->UpDatePos(framingPoint(), 5);
    ui.HidePanel(ConstDefine::UIStr::JoyStickPanel);
    // Last, so that a derived class finds the flag, the listener and the camera move already in
    // place.
    onEnter();
}

void PuzzleStation::Update() {
    if (!isSuccess || doorDone_) return;
    // Counts only after win has set isSuccess. With ReactionTime at 1 and frames of 0.25 s, the
    // fourth frame brings it to 0 and opens the door.
    ReactionTime -= engine::Time::deltaTime;
    if (ReactionTime <= 0) SuccessToDO();
}

void PuzzleStation::win() {
    UIManager& ui = UIManager::GetInstance();
    ui.HidePanel(ConstDefine::UIStr::ExitPanel);
    ui.HidePanel(ConstDefine::UIStr::minMapPanel);
    if (volumeGoesAtWin()) setVolumeEnabled(false);
    // A station that returns false here, such as the button station, keeps isTrigger set until
    // RestoreData.
    if (leavesAtWin()) isTrigger = false;
    isSuccess = true;
    alreadySuccess = true;
    if (GameManager* gm = GameManager::Instance.get()) gm->AlreadySuccess = true;
    restoreMask();
}

void PuzzleStation::SuccessToDO() {
    // Also reachable as a registered op, so a call before the win or after the door has opened is
    // turned away.
    if (doorDone_ || !isSuccess) return;
    doorDone_ = true;
    if (doorSound() && !isPlaySound) {
        MusicMgr::GetInstance().PlaySound("door2", false);
        isPlaySound = true;
    }
    setVolumeEnabled(false);
    if (CameraController* cam = CameraController::Instance.get())
        cam->UpDatePos(DoorCameraPos.get(), 6);
    if (engine::Entity* door = Door.get()) {
        engine::Transform& t = door->transform();
        // The first child slides to local x MoveRightX and the second to MoveLiftX; both are
        // target positions, not offsets. A door with a single child moves just that one.
        if (t.childCount() > 0)
            engine::Tweens::localMoveX(*t.child(0), MoveRightX, MoveTime);
        if (t.childCount() > 1)
            engine::Tweens::localMoveX(*t.child(1), MoveLiftX, MoveTime);
    }
    // Lets RestoreData act once per win, however often it is called.
    restorePending_ = true;
    invoke(ConstDefine::InvokeStr::RestoreData, RestoreTime);
}

void PuzzleStation::RestoreData() {
    if (!restorePending_) return;
    restorePending_ = false;
    isTrigger = false;
    isSuccess = false;
    handBack();
    // Runs after handBack has removed the step listener, so no late step can raise the count that
    // the derived class sets here.
    onRestore();
}

void PuzzleStation::exitStation() {
    // Only the station in use leaves; a won one ignores the exit for good.
    if (alreadySuccess || !isTrigger) return;
    // On this path win has not run, so the culling mask saved at entry is still waiting to be put
    // back.
    restoreMask();
    isTrigger = false;
    isSuccess = false;
    handBack();
    if (GameManager* gm = GameManager::Instance.get()) gm->AlreadySuccess = true;
    onExit();
}

// Shared by both ways out, the restore after a win and the exit button. Each caller clears
// isTrigger first.
void PuzzleStation::handBack() {
    if (GameManager* gm = GameManager::Instance.get()) gm->IsTriggetProp = false;
    EventCenter::GetInstance().RemoveEventListener(stepEvent(),
                                                   Handler<>::Of(this, &PuzzleStation::onStep));
    UIManager::GetInstance().ShowPanel(ConstDefine::UIStr::JoyStickPanel, E_UI_Layer::JoyCanvas);
    if (CameraController* cam = CameraController::Instance.get()) cam->UpDateFllowObject();
    openDoorInData();
}

void PuzzleStation::openDoorInData() {
    GameDate* date = GameDate::Instance.get();
    if (date && date->hasDoor(Door.get())) date->setDoor(Door.get(), true);
}

void PuzzleStation::hideLayer() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // Only the first call saves the mask. Saving again before a restore would store the mask with
    // the layer already removed, and the layer would stay hidden.
    if (!maskSaved_) {
        savedMask_ = camera->cullingMask;
        maskSaved_ = true;
    }
    // Clears one bit and leaves the other layers alone: for a layer index of 3 the bit is 8, and a
    // mask of 255 becomes 247.
    camera->cullingMask &= ~(1 << kHiddenLayer);
}

void PuzzleStation::restoreMask() {
    engine::Camera* camera = engine::Camera::main();
    // Without a camera the saved mask is kept for a later call; with nothing saved the camera is
    // not touched.
    if (!camera || !maskSaved_) return;
    camera->cullingMask = savedMask_;
    maskSaved_ = false;
}

void PuzzleStation::setVolumeEnabled(bool enabled) {
    if (auto* box = entity().getComponent<engine::BoxCollider>()) box->setEnabled(enabled);
}

void PuzzleStation::shakeAndBuzz() {
    // The shake and the haptic are independent: if one service is absent, the other still plays.
    if (CameraController* cam = CameraController::Instance.get()) cam->CameraShake();
    if (engine::IHaptics* haptics = engine::Services::haptics)
        haptics->play(engine::HapticPattern::Success);
}

TIPTOE_TYPE(PuzzleStation) {
    t.base<engine::Behaviour>()
        .field("isTrigger", &PuzzleStation::isTrigger)
        .field("isSuccess", &PuzzleStation::isSuccess)
        .field("alreadySuccess", &PuzzleStation::alreadySuccess)
        .field("DoorCameraPos", &PuzzleStation::DoorCameraPos)
        .field("Door", &PuzzleStation::Door)
        .field("MoveLiftX", &PuzzleStation::MoveLiftX).range(-100, 100)
        .field("MoveRightX", &PuzzleStation::MoveRightX).range(-100, 100)
        .field("MoveTime", &PuzzleStation::MoveTime).range(0, 60)
        .field("RestoreTime", &PuzzleStation::RestoreTime).range(0, 60)
        .field("ReactionTime", &PuzzleStation::ReactionTime).range(-60, 60)
        .field("isPlaySound", &PuzzleStation::isPlaySound)
        .op("SuccessToDO", &PuzzleStation::SuccessToDO)
        .op("RestoreData", &PuzzleStation::RestoreData);
}
