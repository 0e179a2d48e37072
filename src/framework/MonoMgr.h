#pragma once
// Gives plain objects a per-frame call and a place to run Routines: the kept
// entity "MonoController" made on first use.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseManager.h"
#include "framework/Handler.h"
#include "framework/MonoController.h"

class MonoMgr : public BaseManager<MonoMgr> {
  public:
    void AddUpdateListener(Handler<> fun);
    void RemoveUpdateListener(const Handler<>& fun);
    // Starts the Routine on the kept controller; an empty handle (with an error
    // line) if the controller is gone.
    engine::RoutineHandle StartRoutine(engine::Routine routine);

    engine::Ref<MonoController> controller;

  private:
    friend class BaseManager<MonoMgr>;
    MonoMgr();
};
