#include "level/Gold.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"

void Gold::Update() {
    transform().rotate({0, kSpinDegreesPerSecond * engine::Time::deltaTime, 0});
}

TIPTOE_TYPE(Gold) {
    t.base<engine::Behaviour>();
}
