/*
 * Makes each cage a task to walk to. The keys and what is already freed decide whether it is open,
 * goal works out a spot from the cage and its door box, and arrive only waits for the reduced
 * flag.
 */
#include "autoplay/CageTask.h"

#include "autoplay/LevelRun.h"
#include "autoplay/LevelView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "level/CageRecuse.h"

CageTask::CageTask(CageRecuse& cage) : cage_(&cage), name_(cage.entity().name()) {}

std::string CageTask::what() const {
    return "cage " + name_;
}

bool CageTask::done(const LevelView&) const {
    CageRecuse* c = cage_.get();
    return !c || c->reduced;
}

bool CageTask::open(const LevelView& view) const {
    return !done(view) && CageRecuse::KeysOpen(view.keys(), view.freed());
}

// Out from the cage's middle through its door, 0.65 m beyond the door.
engine::Vec3 CageTask::goal(const LevelView&) const {
    CageRecuse* c = cage_.get();
    if (!c) return {};
    const engine::Vec3 centre = c->transform().position();
    engine::Vec3 door = centre;
    if (engine::BoxCollider* block = c->doorBoxCollider.get())
        door = block->transform().position();
    // Height is dropped to keep the direction flat. A centre at x 2, z 5 with its door at x 2, z 4
    // gives out (0, 0, -1) and a goal of (2, 0, 3.35).
    engine::Vec3 out{door.x - centre.x, 0, door.z - centre.z};
    // Without a door box, door equals centre and there is no direction to normalise, so -z stands
    // in.
    out = out.magnitude() > 1e-3f ? out.normalized() : engine::Vec3{0, 0, -1};
    return {door.x + out.x * 0.65f, 0, door.z + out.z * 0.65f};
}

// The door swings open at once when the keys allow; a few frames to see it.
bool CageTask::arrive(LevelRun& run) {
    for (int i = 0; i < 30 && !done(run.view()); ++i)
        if (!run.frame()) return false;
    return done(run.view());
}

void CageTask::Kind::addTasks(const LevelView& view,
                              std::vector<std::unique_ptr<AutoplayTask>>& tasks) const {
    for (CageRecuse* c : view.world().findObjectsOfType<CageRecuse>())
        tasks.push_back(std::make_unique<CageTask>(*c));
}
