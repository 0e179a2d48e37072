/*
 * Counts presses of the key and passes the count to the animation controller looked up in Awake;
 * without a controller only the count moves on.
 */
#include "camera/CamPosChange.h"

#include "engine/core/Entity.h"
#include "engine/core/Input.h"
#include "engine/services/Services.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/anim/AnimationController.h"

void CamPosChange::Awake() {
    ani = entity().getComponent<engine::AnimationController>();
    idNum = 0;
}

void CamPosChange::Update() {
    if (!engine::Services::debugKeys || !engine::Input::getKeyDown(engine::KeyCode::A)) return;
    // The remainder wraps the count: after 3, (3 + 1) % 4 gives 0.
    idNum = (idNum + 1) % kPositions;
    if (ani) ani->setInteger(kParameter, idNum);
}

TIPTOE_TYPE(CamPosChange) {
    t.base<engine::Behaviour>()
        .field("ani", &CamPosChange::ani)
        .field("idNum", &CamPosChange::idNum);
}
