#include "camera/CamPosChange.h"

#include "engine/Entity.h"
#include "engine/Input.h"
#include "engine/Services.h"
#include "engine/TypeRegistry.h"
#include "engine/anim/AnimationController.h"

void CamPosChange::Awake() {
    ani = entity().GetComponent<engine::AnimationController>();
    idNum = 0;
}

void CamPosChange::Update() {
    if (!engine::Services::debugKeys || !engine::Input::GetKeyDown(engine::KeyCode::A)) return;
    idNum = (idNum + 1) % kPositions;
    if (ani) ani->SetInteger(kParameter, idNum);
}

TIPTOE_TYPE(CamPosChange) {
    t.base<engine::Behaviour>()
        .field("ani", &CamPosChange::ani)
        .field("idNum", &CamPosChange::idNum);
}
