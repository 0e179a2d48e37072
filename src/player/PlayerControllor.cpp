#include "player/PlayerControllor.h"

#include "engine/Entity.h"
#include "engine/TypeRegistry.h"
#include "engine/anim/AnimationController.h"
#include "framework/ConstDefine.h"

void PlayerControllor::Start() {
    Instance = this;
    gap = 0;
    _succeeded = false;
    if (box) boxOrignLocalPos = box->transform().localPosition();
    Ani = entity().GetComponent<engine::AnimationController>();
    if (magnet) magnet->SetActive(false);
}

void PlayerControllor::HideMyself(bool hide) {
    if (box)
        box->transform().setLocalPosition(hide ? boxOrignLocalPos + engine::Vec3{0, -0.3f, 0}
                                               : boxOrignLocalPos);
    if (Ani) Ani->SetBool(ConstDefine::AnimatorStr::Crouch, hide);
}

bool PlayerControllor::HandleCrouch() const {
    return Ani && Ani->GetCurrentClipName(0) == ConstDefine::AnimatorStr::Crouch;
}

void PlayerControllor::Stand() {
    if (Ani) Ani->SetBool(ConstDefine::AnimatorStr::Crouch, false);
}

void PlayerControllor::SetMagnetActive(bool show) {
    if (magnet) magnet->SetActive(show);
}

TIPTOE_TYPE(PlayerControllor) {
    t.base<engine::Behaviour>()
        .field("EndingPos", &PlayerControllor::EndingPos)
        .field("magnet", &PlayerControllor::magnet)
        .field("box", &PlayerControllor::box)
        .field("PlayerHP", &PlayerControllor::PlayerHP)
        .field("isSuccess", &PlayerControllor::isSuccess)
        .field("InGrass", &PlayerControllor::InGrass)
        .op("Stand", &PlayerControllor::Stand);
}
