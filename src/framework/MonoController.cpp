/*
 * Runs the listeners once per frame and marks its own entity to outlive scene loads.
 */
#include "framework/MonoController.h"

#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"

void MonoController::Start() {
    world().dontDestroyOnLoad(&entity());
}

void MonoController::Update() {
    if (!updateEvent.Empty()) updateEvent.Invoke();
}

TIPTOE_TYPE(MonoController) {
    t.base<engine::Behaviour>();
}
