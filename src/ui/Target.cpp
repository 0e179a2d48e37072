/*
 * Announces a target to the indicators through the static event TargetStateChanged: the flag is
 * true on enabling and false on disabling. The remaining fields are registered by name as settings
 * and state.
 */
#include "ui/Target.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "ui/OffScreenIndicator.h"

void Target::OnEnable() {
    OffScreenIndicator::TargetStateChanged.Invoke(this, true);
}

void Target::OnDisable() {
    OffScreenIndicator::TargetStateChanged.Invoke(this, false);
}

float Target::GetDistanceFromCamera(engine::Vec3 cameraPosition) const {
    // Straight-line distance in world units, not the depth along the camera's view.
    return (transform().position() - cameraPosition).magnitude();
}

TIPTOE_TYPE(Target) {
    t.base<engine::Behaviour>()
        .field("arrowTargetColor", &Target::arrowTargetColor)
        .field("boxTargetColor", &Target::boxTargetColor)
        .field("needBoxIndicator", &Target::needBoxIndicator)
        .field("needArrowIndicator", &Target::needArrowIndicator)
        .field("needDistanceText", &Target::needDistanceText)
        .field("imgType", &Target::imgType)
        .field("curDis", &Target::curDis)
        .field("indicator", &Target::indicator);
}
