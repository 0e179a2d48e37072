/*
 * Maps names to pools and falls back on loading when a pool has nothing idle. A taken entity
 * leaves its pool entirely, so it comes back only when the caller pushes it again.
 */
#include "framework/PoolMgr.h"

#include "engine/core/World.h"
#include "framework/ResMgr.h"

void PoolMgr::GetObj(const std::string& name, Callback callBack) {
    // Count drops vanished entities first, so a positive count means the GetObj below has one to
    // give.
    if (auto it = poolDic.find(name); it != poolDic.end() && it->second->Count() > 0) {
        engine::Entity* obj = it->second->GetObj();
        if (callBack) callBack(obj);
        return;
    }
    ResMgr::GetInstance().LoadAsync<engine::Entity>(
        name, [name, callBack = std::move(callBack)](engine::Entity* obj) {
            if (obj) obj->setName(name);
            if (callBack) callBack(obj);
        });
}

void PoolMgr::PushObj(const std::string& name, engine::Entity* obj) {
    if (!obj) return;
    if (!poolObj) poolObj = engine::World::current().createEntity("Pool");
    if (auto it = poolDic.find(name); it != poolDic.end()) {
        // The pool's parent vanishes with the scene it was made in; make it anew.
        it->second->Reparent(poolObj.get());
        it->second->PushObj(obj);
        return;
    }
    // The PoolData constructor pushes `obj` itself, so no PushObj follows here.
    poolDic.emplace(name, std::make_unique<PoolData>(obj, poolObj.get()));
}

void PoolMgr::Clear() {
    poolDic.clear();
    poolObj.reset();
}
