/*
 * Eases the camera toward the followed entity in LateUpdate; with nothing to follow, its position
 * and tilt stay as they are.
 */
#include "camera/minMapCamera.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflection/TypeRegistry.h"

void minMapCamera::Awake() {
    Instance = this;
    saveFllowOBJ_ = fllowObject;
}

void minMapCamera::LateUpdate() {
    if (!fllowObject) return;
    engine::Transform& t = transform();
    engine::Vec3 goal = fllowObject->transform().position() + Offset;
    // At speedTime 8 a frame of 0.025 s covers 0.2 of the way left; from 0.125 s on the camera
    // lands on the goal.
    float k = engine::Mathf::Clamp01(engine::Time::deltaTime * speedTime);
    t.setPosition(t.position() + (goal - t.position()) * k);
    t.setLocalEulerAngles(Angles);
}

TIPTOE_TYPE(minMapCamera) {
    t.base<engine::Behaviour>()
        .field("fllowObject", &minMapCamera::fllowObject)
        .field("Offset", &minMapCamera::Offset)
        .field("Angles", &minMapCamera::Angles)
        .field("speedTime", &minMapCamera::speedTime).range(0, 1000)
        .readOnly("saveFllowOBJ", &minMapCamera::saveFllowOBJ);
}
