#pragma once
// One pool of switched-off entities kept for reuse. The idle entities hang under
// `fatherObj` (named after the first entity pushed), oldest first in `poolList`.
// Entities that vanished with their scene while idle are skipped, never handed out.
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Ref.h"

class PoolData {
  public:
    // Makes `fatherObj` under `poolObj` and pushes `obj` as the first idle entity.
    PoolData(engine::Entity* obj, engine::Entity* poolObj);

    // Switches `obj` off and keeps it under `fatherObj`, behind the others. An entity
    // already idle in this pool is not entered twice.
    void PushObj(engine::Entity* obj);
    // The oldest idle entity, switched on and detached to the scene root; nullptr
    // when the pool holds none.
    engine::Entity* GetObj();
    // Idle entities still alive.
    int Count();

    // The parent of the idle entities, remade under `poolObj` if it has gone.
    void Reparent(engine::Entity* poolObj);

    engine::Ref<engine::Entity> fatherObj;
    std::vector<engine::Ref<engine::Entity>> poolList;

  private:
    void DropVanished();
    std::string fatherName_;
};
