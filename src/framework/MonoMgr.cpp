/*
 * Creates the host entity on construction and forwards calls to its controller, testing the Ref
 * each time because the entity can be destroyed.
 */
#include "framework/MonoMgr.h"

#include "engine/services/Log.h"
#include "engine/core/World.h"

MonoMgr::MonoMgr() {
    engine::World& world = engine::World::current();
    engine::Entity* e = world.createEntity("MonoController");
    // Marked here already, so the entity does not depend on MonoController::Start having run
    // before a scene change.
    world.dontDestroyOnLoad(e);
    controller = e->addComponent<MonoController>();
}

void MonoMgr::AddUpdateListener(Handler<> fun) {
    if (controller) controller->AddUpdateListener(std::move(fun));
}

void MonoMgr::RemoveUpdateListener(const Handler<>& fun) {
    if (controller) controller->RemoveUpdateListener(fun);
}

engine::RoutineHandle MonoMgr::StartRoutine(engine::Routine routine) {
    if (!controller) {
        engine::Log::error("MonoMgr: the MonoController entity is gone; the Routine does not run");
        return {};
    }
    return controller->startRoutine(std::move(routine));
}
