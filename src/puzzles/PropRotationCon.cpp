#include "puzzles/PropRotationCon.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/Material.h"
#include "framework/ConstDefine.h"
#include "puzzles/SpRotation.h"

const char* PropRotationCon::exitEventName() const {
    return ConstDefine::Listener::RotaExit;
}

const char* PropRotationCon::stepEventName() const {
    return ConstDefine::Listener::SuccessNumberAdd;
}

SpRotation* PropRotationCon::piece(int index) const {
    if (index < 0 || index >= transform().childCount()) return nullptr;
    return transform().child(index)->entity().getComponent<SpRotation>();
}

void PropRotationCon::SuccessNumberAdd() {
    ++SuccessNumber;
    if (SuccessNumber > kPieces - 1) win();
}

void PropRotationCon::onExit() {
    if (SpRotation* current = piece(SuccessNumber)) current->isClick = false;
}

TIPTOE_TYPE(PropRotationCon) {
    t.base<PuzzleStation>()
        .field("SuccessNumber", &PropRotationCon::SuccessNumber).range(0, 100)
        .field("PropRotationCameraPos", &PropRotationCon::PropRotationCameraPos)
        .field("successMat", &PropRotationCon::successMat)
        .op("SuccessNumberAdd", &PropRotationCon::SuccessNumberAdd)
        .op("RotaExit", &PropRotationCon::RotaExit);
}
