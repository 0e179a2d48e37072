/*
 * Each update turns the transform by speed times 360 times the frame time: 0.01 over half a second
 * adds 1.8 degrees.
 */
#include "effects/SunRotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflection/TypeRegistry.h"

void SunRotate::Update() {
    transform().rotate(engine::Vec3{speed * 360.0f * engine::Time::deltaTime, 0, 0});
}

TIPTOE_TYPE(SunRotate) {
    t.base<engine::Behaviour>().field("speed", &SunRotate::speed);
}
