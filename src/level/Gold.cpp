#include "level/Gold.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflection/TypeRegistry.h"

void Gold::Update() {
    transform().rotate({0, kSpinDegreesPerSecond * engine::Time::deltaTime, 0});
}

TIPTOE_TYPE(Gold) {
    t.base<engine::Behaviour>();
}
