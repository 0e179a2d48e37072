#include "framework/MonoController.h"

#include "engine/TypeRegistry.h"
#include "engine/World.h"

void MonoController::Start() {
    world().dontDestroyOnLoad(&entity());
}

void MonoController::Update() {
    if (!updateEvent.Empty()) updateEvent.Invoke();
}

TIPTOE_TYPE(MonoController) {
    t.base<engine::Behaviour>();
}
