/*
 * Parks idle entities and hands them back first in, first out: a push appends to the list and a
 * take erases its front. Pushing, taking and counting each drop the vanished entries first, so
 * emptiness and size refer to live entities alone.
 */
#include "framework/PoolData.h"

#include <algorithm>

#include "engine/core/World.h"

// `obj` must not be null: its name is read here, before PushObj gets to test the pointer.
PoolData::PoolData(engine::Entity* obj, engine::Entity* poolObj) : fatherName_(obj->name()) {
    Reparent(poolObj);
    PushObj(obj);
}

void PoolData::Reparent(engine::Entity* poolObj) {
    // The name was copied at construction, so the parent can be remade even after the first entity
    // is gone.
    if (!fatherObj) fatherObj = engine::World::current().createEntity(fatherName_);
    if (poolObj) fatherObj->transform().setParent(&poolObj->transform());
}

void PoolData::PushObj(engine::Entity* obj) {
    if (!obj) return;
    DropVanished();
    obj->setActive(false);
    if (std::none_of(poolList.begin(), poolList.end(), [&](auto& r) { return r.get() == obj; }))
        poolList.emplace_back(obj);
    if (fatherObj) obj->transform().setParent(&fatherObj->transform());
}

engine::Entity* PoolData::GetObj() {
    DropVanished();
    if (poolList.empty()) return nullptr;
    engine::Entity* obj = poolList.front().get();
    poolList.erase(poolList.begin());
    obj->setActive(true);
    obj->transform().setParent(nullptr);
    return obj;
}

int PoolData::Count() {
    DropVanished();
    return static_cast<int>(poolList.size());
}

void PoolData::DropVanished() {
    // Destroyed entities, and ones already on their way out at the end of this frame.
    std::erase_if(poolList,
                  [](const engine::Ref<engine::Entity>& r) { return !r || r->destroyRequested(); });
}
