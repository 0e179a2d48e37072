/*
 * Spins the current piece of a rotation station, reads the player's taps on it and reports each
 * lock back to the station. Update turns the piece and polls for a tap; tapped() then either
 * toggles the pause or schedules EventInvoke, which raises the station's step event. The station's
 * SuccessNumber decides both which piece may turn and which markers wear the success material.
 */
#include "puzzles/SpRotation.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "framework/EventCenter.h"
#include "framework/MusicMgr.h"
#include "puzzles/PropRotationCon.h"

namespace {
engine::MeshRenderer* markerRenderer(const engine::Transform& piece) {
    if (piece.childCount() == 0) return nullptr;
    return piece.child(0)->entity().getComponent<engine::MeshRenderer>();
}
}  // namespace

PropRotationCon* SpRotation::prop() const {
    engine::Transform* parent = transform().parent();
    return parent ? parent->entity().getComponent<PropRotationCon>() : nullptr;
}

bool SpRotation::current() const {
    PropRotationCon* station = prop();
    // Pieces count from 1: at SuccessNumber 0 piece 1 is current, at 2 it is piece 3.
    return station && station->SuccessNumber + 1 == thisNumber;
}

void SpRotation::Start() {
    isClick = false;
    saveSpeed = speed;
    if (auto* marker = markerRenderer(transform())) saveMat = marker->material();
}

void SpRotation::Update() {
    PropRotationCon* station = prop();
    if (!station) return;
    // speed is rewritten from saveSpeed every frame, so a lasting change of pace after Start must
    // go into saveSpeed.
    speed = isClick ? 0 : saveSpeed;
    const bool turning = current() && station->isTrigger;
    if (turning)
        transform().setLocalRotation(transform().localRotation() *
                                     engine::Quat::euler(0, speed * engine::Time::deltaTime, 0));
    if (turning && engine::ui::EventSystem::of(world()).pointerDownOnWorld()) tapped();
    if (station->SuccessNumber >= thisNumber && station->successMat)
        if (auto* marker = markerRenderer(transform())) marker->setMaterial(station->successMat);
}

void SpRotation::tapped() {
    if (!isSuccess) {
        isClick = !isClick;
        return;
    }
    // Drops a pause left by an earlier tap; the piece stops turning once the count moves past it.
    isClick = false;
    if (handOverPending_) return;  // one hand-over per lock
    handOverPending_ = true;
    invoke("EventInvoke", kHandOverDelay);
    MusicMgr::GetInstance().PlaySound("插槽", false);
    PuzzleStation::shakeAndBuzz();
}

void SpRotation::EventInvoke() {
    // Also exposed as a reflected op, so a call without a pending lock must not raise a step.
    if (!handOverPending_) return;
    handOverPending_ = false;
    if (PropRotationCon* station = prop()) EventCenter::GetInstance().EventTrigger(station->stepEvent());
}

TIPTOE_TYPE(SpRotation) {
    t.base<engine::Behaviour>()
        .field("thisNumber", &SpRotation::thisNumber).range(0, 100)
        .field("speed", &SpRotation::speed).range(-3600, 3600)
        .field("saveSpeed", &SpRotation::saveSpeed).range(-3600, 3600)
        .field("isClick", &SpRotation::isClick)
        .field("isSuccess", &SpRotation::isSuccess)
        .field("saveMat", &SpRotation::saveMat)
        .op("EventInvoke", &SpRotation::EventInvoke);
}
