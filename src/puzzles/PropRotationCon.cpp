/*
 * Counts the locked pieces of a three-piece station and wins on the third. Steps arrive through
 * the listener that PuzzleStation registers at entry. SuccessNumber is both the count and the
 * child index of the current piece, so the order of the children is the order of play.
 */
#include "puzzles/PropRotationCon.h"

#include <string>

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

// Null for an index outside the children and for a child without the component, so callers have to
// test the result.
SpRotation* PropRotationCon::piece(int index) const {
    if (index < 0 || index >= transform().childCount()) return nullptr;
    return transform().child(index)->entity().getComponent<SpRotation>();
}

void PropRotationCon::SuccessNumberAdd() {
    ++SuccessNumber;
    if (SuccessNumber > kPieces - 1) win();
}

void PropRotationCon::onExit() {
    // With one piece locked the count is 1, and child 1, the second piece, is the one released.
    if (SpRotation* current = piece(SuccessNumber)) current->isClick = false;
}

void PropRotationCon::Start() {
    for (int k = 0; k < kPieces; ++k)
        if (!piece(k))
            reportProblem("child " + std::to_string(k) + " carries no SpRotation; the station cannot be won");
    PuzzleStation::Start();
}

TIPTOE_TYPE(PropRotationCon) {
    t.base<PuzzleStation>()
        .field("SuccessNumber", &PropRotationCon::SuccessNumber).range(0, 100)
        .field("PropRotationCameraPos", &PropRotationCon::PropRotationCameraPos)
        .field("successMat", &PropRotationCon::successMat)
        .op("SuccessNumberAdd", &PropRotationCon::SuccessNumberAdd)
        .op("RotaExit", &PropRotationCon::RotaExit);
}
