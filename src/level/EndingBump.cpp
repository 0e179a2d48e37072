/*
 * Drops an entity onto its resting place and plays the impact. OnEnable starts the move, and the
 * tween's completion calls setYanWu, which fires sound, camera shake, haptics and smoke in that
 * order. Because the start is tied to enabling, showing the entity again replays it.
 */
#include "level/EndingBump.h"

#include "camera/CameraController.h"
#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/services/IHaptics.h"
#include "engine/services/Services.h"
#include "engine/tween/EaseField.h"
#include "engine/tween/Tweens.h"
#include "framework/MusicMgr.h"
#include "framework/ResMgr.h"

namespace {
constexpr const char* kSmoke = "小型烟";
}

void EndingBump::OnEnable() {
    engine::Ref<EndingBump> self(this);
    // The callback holds a Ref and tests it, since the component may be gone before the tween
    // completes.
    engine::Tweens::move(transform(), movePos, kDropTime).setEase(ease).onComplete([self] {
        if (self) self->setYanWu();
    });
}

void EndingBump::setYanWu() {
    MusicMgr::GetInstance().PlaySound("stone drop", false);
    if (CameraController* cam = CameraController::Instance.get()) cam->CameraShake();
    if (engine::IHaptics* haptics = engine::Services::haptics)
        haptics->play(engine::HapticPattern::Success);

    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        noCamera_.error([this] {
            return "EndingBump on \"" + entity().path() + "\": no main camera to carry the smoke";
        });
        return;
    }
    engine::Entity* smoke = ResMgr::GetInstance().Load<engine::Entity>(kSmoke);
    if (!smoke) return;  // the loader has named the missing template
    smoke->transform().setParent(&camera->transform(), false);
    // Set in world space after parenting, so the camera's pose does not shift the puff: movePos
    // (4, 0, 10) with the default offset gives (4, 0, 11).
    smoke->transform().setPosition(movePos + smokeOffset);
}

TIPTOE_TYPE(EndingBump) {
    t.base<engine::Behaviour>()
        .field("movePos", &EndingBump::movePos)
        .field("ease", &EndingBump::ease)
        .field("smokeOffset", &EndingBump::smokeOffset)
        .op("setYanWu", &EndingBump::setYanWu);
}
