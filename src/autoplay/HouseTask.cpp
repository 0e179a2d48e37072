/*
 * Offers the walk to the house door as a task that is always added, but stays closed until the
 * house is shown and is done on arrival.
 */
#include "autoplay/HouseTask.h"

#include "autoplay/LevelView.h"

bool HouseTask::done(const LevelView& view) const {
    return view.arrived();
}

bool HouseTask::open(const LevelView& view) const {
    return view.houseShown() && !view.arrived();
}

engine::Vec3 HouseTask::goal(const LevelView& view) const {
    engine::Vec3 door = view.houseDoor();
    door.y = 0;
    return door;
}

void HouseTask::Kind::addTasks(const LevelView&,
                               std::vector<std::unique_ptr<AutoplayTask>>& tasks) const {
    tasks.push_back(std::make_unique<HouseTask>());
}
