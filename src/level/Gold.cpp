/*
 * Turns its entity each frame by an amount scaled with frame time.
 */
#include "level/Gold.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflection/TypeRegistry.h"

void Gold::Update() {
    transform().rotate(spin_.over(engine::Time::deltaTime));
}

TIPTOE_TYPE(Gold) {
    t.base<engine::Behaviour>();
}
