#pragma once
// The per-frame host for plain objects: every frame it calls the handlers added
// with AddUpdateListener, in the order they were added. Its entity survives
// scene loads, so Routines started on it keep running across a scene change.
#include "engine/core/Behaviour.h"
#include "framework/HandlerList.h"

class MonoController : public engine::Behaviour {
  public:
    void AddUpdateListener(Handler<> fun) { updateEvent.Add(std::move(fun)); }
    void RemoveUpdateListener(const Handler<>& fun) { updateEvent.Remove(fun); }

    void Start() override;
    void Update() override;

    HandlerList<> updateEvent;
};
