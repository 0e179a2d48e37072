/*
 * Slides the current key to and fro and turns a press on the world into a count or a jump back.
 * The station's PropSpringSuNumber decides whose turn it is, while the trigger events keep
 * isSuccess and the material up to date. Update moves the key first, then polls the pointer and
 * passes a press to pressed. A good press leaves as the station's step event, which raises the
 * shared count and so gives the turn to the next key.
 */
#include "puzzles/PropSpringKey.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "framework/MusicMgr.h"
#include "puzzles/PropSpringCon.h"

PropSpringCon* PropSpringKey::prop() const {
    engine::Transform* parent = transform().parent();
    return parent ? parent->entity().getComponent<PropSpringCon>() : nullptr;
}

void PropSpringKey::Start() {
    showTip(false);
    saveStartPos = transform().localPosition();
    saveMoveSpeed = moveSpeed;
    // The first heading is the up axis turned by the key's rotation; Update replaces it with plus
    // or minus z once z is at or beyond an end.
    Dis = transform().rotation() * engine::Vec3{0, 1, 0};
    if (auto* renderer = entity().getComponent<engine::MeshRenderer>()) saveMat = renderer->material();
}

void PropSpringKey::showTip(bool shown) {
    if (engine::Entity* tip = TipImageCanvas.get(); tip && tip->activeSelf() != shown)
        tip->setActive(shown);
}

void PropSpringKey::Update() {
    PropSpringCon* station = prop();
    if (!station) return;
    engine::Transform& t = transform();
    // Key numbers start at 1: at count 0 key 1 is current, at count 2 key 3.
    const bool currentKey = station->PropSpringSuNumber + 1 == thisNumber && station->isTrigger;
    showTip(currentKey);
    if (currentKey)
        t.setLocalPosition(t.localPosition() +
                           t.localRotation() * (Dis * (engine::Time::deltaTime * moveSpeed)));
    // Each end sets a fixed heading instead of flipping the sign, so a key that overshoots and
    // stays beyond the end for a few frames does not jitter there.
    if (t.localPosition().z <= 0) Dis = {0, 0, 1};
    if (t.localPosition().z >= kTravel) Dis = {0, 0, -1};
    moveSpeed = isClick ? 0 : saveMoveSpeed;
    // Repeated every frame because OnTriggerExit puts saveMat back when a counted key leaves its
    // zone; the next Update lights it again.
    if (station->PropSpringSuNumber >= thisNumber && station->successMat)
        if (auto* renderer = entity().getComponent<engine::MeshRenderer>())
            renderer->setMaterial(station->successMat);
    const bool held = world().input().pointerHeld() &&
                      engine::ui::EventSystem::of(world()).pressBeganOnWorld();
    if (held && station->isTrigger) pressed(*station);
}

// Every key of the station gets the press, not just the current one, so the number tests sort them
// out. While the count is 1, key 1 is already counted, key 2 may count and key 3 is turned away.
void PropSpringKey::pressed(PropSpringCon& station) {
    isClick = !isClick;
    if (isSuccess) {
        if (station.PropSpringSuNumber >= thisNumber) return;
        if (station.PropSpringSuNumber + 1 != thisNumber) return;  // counted in order only
        PuzzleStation::shakeAndBuzz();
        MusicMgr::GetInstance().PlaySound("插槽", false);
        EventCenter::GetInstance().EventTrigger(station.stepEvent());
        return;
    }
    // Undoes the toggle at the top, so a press outside the zone leaves isClick as it was.
    isClick = !isClick;
    moveSpeed = saveMoveSpeed;
    Dis = {0, 0, 1};
    transform().setLocalPosition(saveStartPos);
}

void PropSpringKey::OnTriggerEnter(engine::Collider& other) {
    if (!other.entity().compareTag(ConstDefine::TiggerTag::SpringKey)) return;
    // Set whether or not there is a renderer or material: pressed relies on this flag, not on the
    // look of the key.
    isSuccess = true;
    PropSpringCon* station = prop();
    if (auto* renderer = entity().getComponent<engine::MeshRenderer>(); renderer && station &&
                                                                        station->successMat)
        renderer->setMaterial(station->successMat);
}

void PropSpringKey::OnTriggerExit(engine::Collider& other) {
    if (!other.entity().compareTag(ConstDefine::TiggerTag::SpringKey)) return;
    isSuccess = false;
    if (auto* renderer = entity().getComponent<engine::MeshRenderer>(); renderer && saveMat)
        renderer->setMaterial(saveMat);
}

void PropSpringKey::Exit() {
    // With isClick cleared, the next Update gives moveSpeed its saved value again. The zone flag
    // and the material are left to the trigger events.
    isClick = false;
    transform().setLocalPosition(saveStartPos);
}

TIPTOE_TYPE(PropSpringKey) {
    t.base<engine::Behaviour>()
        .field("thisNumber", &PropSpringKey::thisNumber).range(0, 100)
        .field("TipImageCanvas", &PropSpringKey::TipImageCanvas)
        .field("moveSpeed", &PropSpringKey::moveSpeed).range(-100, 100)
        .field("saveMoveSpeed", &PropSpringKey::saveMoveSpeed).range(-100, 100)
        .field("Dis", &PropSpringKey::Dis)
        .field("saveStartPos", &PropSpringKey::saveStartPos)
        .field("isClick", &PropSpringKey::isClick)
        .field("isSuccess", &PropSpringKey::isSuccess)
        .field("saveMat", &PropSpringKey::saveMat)
        .op("Exit", &PropSpringKey::Exit);
}
