/*
 * Passes a script component's Routines and delayed calls on to its world and keeps none of them
 * here. Delayed calls are found by name in the class's type record.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() {
    // Without a current world there is nothing to stop them in, so the entity's world is not
    // touched.
    if (World::hasCurrent()) world().stopRoutines(*this);
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return world().startRoutine(*this, std::move(routine));
}

void Behaviour::stopRoutine(const RoutineHandle& handle) {
    // An empty handle has no state and is ignored.
    if (handle.state()) handle.state()->stop();
}

void Behaviour::stopAllRoutines() {
    world().stopRoutines(*this);
}

bool Behaviour::invoke(const std::string& operation, float seconds) {
    const TypeRecord* record = typeRecord();
    const TypeRecord::Operation* op = record ? record->findOperation(operation) : nullptr;
    if (!op) {
        // The message names class and entity path, since the caller only gets false.
        Log::error("delayed call of unknown operation \"" + operation + "\" on " +
                   (record ? record->name() : std::string("an unregistered class")) + " (" +
                   entity().path() + ")");
        return false;
    }
    world().scheduleCall(*this, *op, seconds);
    return true;
}

}  // namespace engine

TIPTOE_TYPE_NAMED(engine::Behaviour, "Behaviour") {
    t.base<engine::Component>();
}
