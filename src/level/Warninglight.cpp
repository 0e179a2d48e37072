/*
 * Collects the lamps once, then derives the alarm state each frame from two GameManager flags and
 * applies it to the lamps' first children. Start has to run before Update, so that the list is
 * filled and the lights begin dark. Between frames, isChangeSound remembers that the current alert
 * has already sounded.
 */
#include "level/Warninglight.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/reflection/TypeRegistry.h"
#include "flow/GameManager.h"
#include "framework/MusicMgr.h"

void Warninglight::Start() {
    for (engine::Transform* child : transform().children())
        Warninglights.push_back(&child->entity());
    showLights(false);
}

void Warninglight::Update() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->IsloadingEnd) return;
    if (gm->IsChangeEnvironmentLight && gm->IsNpcFindPlayer) {
        showLights(true);
        if (!isChangeSound) {
            MusicMgr::GetInstance().PlaySound(kAlarmSound, false);
            isChangeSound = true;
        }
    } else {
        showLights(false);
        // Re-arms the sound for the next alert.
        isChangeSound = false;
    }
}

void Warninglight::showLights(bool on) {
    lit_ = on;
    for (const auto& lamp : Warninglights) {
        // The child count is tested first because child(0) is read right after.
        if (!lamp || lamp->transform().childCount() == 0) continue;
        engine::Entity& light = lamp->transform().child(0)->entity();
        if (light.activeSelf() != on) light.setActive(on);
    }
}

TIPTOE_TYPE(Warninglight) {
    t.base<engine::Behaviour>()
        .field("Warninglights", &Warninglight::Warninglights)
        .field("isChangeSound", &Warninglight::isChangeSound)
        .readOnly("lit", &Warninglight::lit);
}
