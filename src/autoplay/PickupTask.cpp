/*
 * Describes one item to pick up as a task whose goal is the spot where the item lies.
 * Kind::addTasks makes the tasks from the pick-ups in the world, and each task then reads its item
 * live through a Ref, so it notices when the item goes. Reaching the goal is the whole job, and
 * the task is open exactly as long as it is not done.
 */
#include "autoplay/PickupTask.h"

#include "autoplay/LevelView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "level/CollectManager.h"

// The name is copied so that what() still works once the item is gone.
PickupTask::PickupTask(engine::Entity& item, std::string kind)
    : item_(&item), name_(item.name()), kind_(std::move(kind)) {}

std::string PickupTask::what() const {
    return kind_ + " " + name_;
}

bool PickupTask::done(const LevelView&) const {
    engine::Entity* e = item_.get();
    // An item that is gone, switched off or waiting to be destroyed counts as taken; the last test
    // covers the time before the removal happens.
    if (!e || !e->activeInHierarchy() || e->destroyRequested()) return true;
    const CollectManager* pickup = e->getComponent<CollectManager>();
    return !pickup || pickup->isCollecting();
}

bool PickupTask::open(const LevelView& view) const {
    return !done(view);
}

engine::Vec3 PickupTask::goal(const LevelView&) const {
    engine::Entity* e = item_.get();
    if (!e) return {};
    engine::Vec3 p = e->transform().position();
    // The height is dropped: an item hovering at y 0.8 gives a goal at y 0.
    p.y = 0;
    return p;
}

void PickupTask::Kind::addTasks(const LevelView& view,
                                std::vector<std::unique_ptr<AutoplayTask>>& tasks) const {
    // Fruit and keys still lying about (not those already flying to the player, nor
    // the fruit piled in the basket, which are no pick-ups).
    for (CollectManager* pickup : view.world().findObjectsOfType<CollectManager>()) {
        if (pickup->isCollecting()) continue;
        if (pickup->collectType == CollectType::Coin)
            tasks.push_back(std::make_unique<PickupTask>(pickup->entity(), "fruit"));
        else if (pickup->collectType == CollectType::Key)
            tasks.push_back(std::make_unique<PickupTask>(pickup->entity(), "key"));
    }
}
