#include "level/GrassManager.h"

#include "engine/core/Entity.h"
#include "engine/data/EntityTemplate.h"
#include "engine/reflection/TypeRegistry.h"

void GrassManager::StartReduceGrass() {
    if (!grasses.empty()) startRoutine(ReduceGrass());
}

engine::Routine GrassManager::ReduceGrass() {
    co_await engine::WaitForSeconds{kFirstDelay};
    // A copy: the list may be changed by data while the removal runs.
    const std::vector<engine::Ref<engine::Entity>> tiles = grasses;
    for (const auto& tile : tiles) {
        // A tile a blade has already cut leaves no second effect; the pace holds.
        if (engine::Entity* e = tile.get(); e && e->activeSelf()) {
            if (alarm)
                if (engine::Entity* effect = alarm->instantiate(world()))
                    effect->transform().setPosition(e->transform().position());
            e->setActive(false);
        }
        co_await engine::WaitForSeconds{kBetweenTiles};
    }
}

TIPTOE_TYPE(GrassManager) {
    t.base<engine::Behaviour>()
        .field("grasses", &GrassManager::grasses)
        .field("alarm", &GrassManager::alarm)
        .op("StartReduceGrass", &GrassManager::StartReduceGrass);
}
