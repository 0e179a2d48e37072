/*
 * Tells the parent piece whether its marker lies in a "SpringKey" zone and changes the marker's
 * material to match. Entering and leaving a zone both end in light, which writes the piece's
 * isSuccess and then picks the material.
 */
#include "puzzles/PropRotationTrigger.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "framework/ConstDefine.h"
#include "puzzles/PropRotationCon.h"
#include "puzzles/SpRotation.h"

void PropRotationTrigger::Start() {
    engine::Transform* parent = transform().parent();
    sp = parent ? parent->entity().getComponent<SpRotation>() : nullptr;
}

void PropRotationTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.entity().compareTag(ConstDefine::TiggerTag::SpringKey)) light(true);
}

void PropRotationTrigger::OnTriggerExit(engine::Collider& other) {
    if (other.entity().compareTag(ConstDefine::TiggerTag::SpringKey)) light(false);
}

void PropRotationTrigger::light(bool inZone) {
    // Looks the piece up again when sp is still empty, for instance if a trigger event comes
    // before Start.
    if (!sp) Start();
    if (!sp) return;
    SpRotation* piece = sp.get();
    // Written before the renderer check, so a marker without a renderer still reports its zone to
    // the piece.
    piece->isSuccess = inZone;
    auto* renderer = entity().getComponent<engine::MeshRenderer>();
    PropRotationCon* station = piece->prop();
    if (!renderer) return;
    if (inZone && station && station->successMat)
        renderer->setMaterial(station->successMat);
    else if (!inZone && piece->saveMat)
        renderer->setMaterial(piece->saveMat);
}

TIPTOE_TYPE(PropRotationTrigger) {
    t.base<engine::Behaviour>().field("sp", &PropRotationTrigger::sp);
}
