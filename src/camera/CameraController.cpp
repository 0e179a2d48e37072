/*
 * Moves the camera in one of two ways: an easing step in LateUpdate while fllowObject is set, or
 * tweens while it is null. UpDatePos hands the camera over by clearing fllowObject, and the end of
 * UpDateFllowObject's glide hands it back from saveFllowOBJ, the copy made in Awake.
 * EndFllowUpdate sets _endGame, after which the easing step no longer runs, whatever the target.
 */
#include "camera/CameraController.h"

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/math/Mathf.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"

void CameraController::Awake() {
    Instance = this;
    // UpDatePos clears fllowObject, so the ways back to following need this copy of the target.
    saveFllowOBJ = fllowObject;
    _endGame = false;
}

void CameraController::LateUpdate() {
    if (_endGame) return;
    engine::Entity* target = fllowObject.get();
    if (!target) return;
    const engine::Vec3 goal = target->transform().position() + Offset;
    // With speedTime 8 a frame of 0.02 s covers 0.16 of the way left. A frame of 0.2 s would give
    // 1.6 and overshoot the goal, so the fraction stops at 1.
    const float fraction = engine::Mathf::Clamp01(engine::Time::deltaTime * speedTime);
    transform().setPosition(engine::Vec3::lerp(transform().position(), goal, fraction));
    transform().setLocalEulerAngles(Angles);
}

void CameraController::CameraShake() {
    engine::Tweens::shakePosition(transform(), 0.1f, engine::Vec3{0.01f, 0.01f, 0.01f}, 10, 90,
                                  false, true);
}

void CameraController::UpDatePos(engine::Entity* pos, float timeSpeed) {
    // Cleared before anything else: with a target still set, LateUpdate would write its own
    // position and tilt over the tweens each frame. It stays cleared when there is no framing
    // point.
    fllowObject = nullptr;
    if (!pos) {
        noFramingPoint_.error([this] {
            return "CameraController on \"" + entity().path() +
                   "\": asked to glide to no framing point; it stays where it is";
        });
        return;
    }
    engine::Tweens::localRotate(transform(), pos->transform().localEulerAngles(), timeSpeed,
                                engine::RotateMode::Fast);
    engine::Tweens::move(transform(), pos->transform().position(), timeSpeed);
}

void CameraController::UpDateFllowObject() {
    engine::Tweens::localRotate(transform(), Angles, kReturnTime);
    engine::Entity* target = saveFllowOBJ.get();
    if (!target) return;  // nothing to return to: the camera stays handed over
    // The callback runs later, when this component may be gone, so it holds a Ref and tests it
    // before use.
    engine::Ref<CameraController> self(this);
    engine::Tweens::move(transform(), target->transform().position() + Offset, kReturnTime)
        .onComplete([self] {
            if (self) self->MyCallback();
        });
}

void CameraController::EndFllowUpdate() {
    // Set before the tweens start, so LateUpdate leaves them alone; MyCallback may then restore
    // the target without the follow starting again.
    _endGame = true;
    Angles = EndAngles;
    if (GameManager* gm = GameManager::Instance.get())
        if (gm->endPosArrow) gm->endPosArrow->setActive(false);
    // The ending view is final: a puzzle glide still under way would take the
    // camera on to its framing point once the moves below have ended.
    engine::Tweens::kill(transform());
    engine::Ref<CameraController> self(this);
    // The widening waits for the turn to finish, so the whole ending takes two spans of
    // kEndMoveTime, 1.2 s.
    engine::Tweens::localRotate(transform(), EndAngles, kEndMoveTime, engine::RotateMode::Fast)
        .onComplete([self] {
            if (self) self->widenFieldOfView();
        });
    engine::Tweens::move(transform(), EndPos, kEndMoveTime).onComplete([self] {
        if (self) self->MyCallback();
    });
}

void CameraController::widenFieldOfView() {
    engine::Camera* camera = entity().getComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::main();
    if (!camera) {
        engine::Log::error("CameraController on \"" + entity().path() +
                           "\": no camera to widen at the ending view");
        return;
    }
    engine::Tweens::fieldOfView(
        camera, [camera] { return camera->fieldOfView; },
        [camera](float fov) { camera->fieldOfView = fov; }, kEndFieldOfView, kEndMoveTime);
}

// Restores the target without a glide; the next LateUpdate eases from wherever the camera stands.
void CameraController::ResetFollow() {
    fllowObject = saveFllowOBJ;
}

void CameraController::MyCallback() {
    fllowObject = saveFllowOBJ;
}

TIPTOE_TYPE(CameraController) {
    t.base<engine::Behaviour>()
        .field("fllowObject", &CameraController::fllowObject)
        .field("Offset", &CameraController::Offset)
        .field("Angles", &CameraController::Angles)
        .field("saveFllowOBJ", &CameraController::saveFllowOBJ)
        .field("speedTime", &CameraController::speedTime).range(0, 60)
        .field("EndPos", &CameraController::EndPos)
        .field("EndAngles", &CameraController::EndAngles)
        .field("_endGame", &CameraController::_endGame)
        .op("CameraShake", &CameraController::CameraShake)
        .op("UpDateFllowObject", &CameraController::UpDateFllowObject)
        .op("EndFllowUpdate", &CameraController::EndFllowUpdate)
        .op("ResetFollow", &CameraController::ResetFollow)
        .op("MyCallback", &CameraController::MyCallback);
}
