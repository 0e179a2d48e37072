#pragma once
// Keeps switched-off entities for reuse under a pool name. Idle entities hang under
// the entity "Pool" (made on the first push, in the scene of that moment) and vanish
// with that scene; the next push then makes a new "Pool". An entity taken from a
// pool always bears the pool's name.
//
//   PoolMgr::GetInstance().GetObj("Effects/Sparkle", [](engine::Entity* e) { ... });
//   PoolMgr::GetInstance().PushObj("Effects/Sparkle", sparkle);
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "framework/BaseManager.h"
#include "framework/PoolData.h"

class PoolMgr : public BaseManager<PoolMgr> {
  public:
    using Callback = std::function<void(engine::Entity*)>;

    // Calls back at once with the pool's oldest idle entity; with none idle, loads the
    // entity template stored under the path `name`, names the new entity `name` and
    // calls back on a later frame (with nullptr if nothing is stored there).
    void GetObj(const std::string& name, Callback callBack);
    // Switches `obj` off and keeps it in the pool `name` (made on first use).
    void PushObj(const std::string& name, engine::Entity* obj);
    // Forgets every pool and "Pool"; the entities are left to their scene.
    void Clear();

    std::map<std::string, std::unique_ptr<PoolData>> poolDic;
    engine::Ref<engine::Entity> poolObj;

  private:
    friend class BaseManager<PoolMgr>;
    PoolMgr() = default;
};
