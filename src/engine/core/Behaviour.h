#pragma once
// A script component: the world gives it its first-frame call, every-frame,
// fixed-step and late updates and trigger reports while it is enabled, and runs
// its Routines and delayed calls.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;

class Behaviour : public Component {
  public:
    Behaviour() { isBehaviour_ = true; }
    ~Behaviour() override;

    // The world calls only the updates a class overrides: the base versions tell
    // it they are not overridden, and it stops calling them. (So a subclass that
    // overrides one must not call the base version.)
    virtual void Start() {}
    virtual void Update() { wants_ &= ~kWantsUpdate; }
    virtual void FixedUpdate() { wants_ &= ~kWantsFixed; }
    virtual void LateUpdate() { wants_ &= ~kWantsLate; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();
    // Schedules one of this class's registered operations after `seconds` of game
    // time. Returns false (and logs an error) when the class has no such operation.
    bool invoke(const std::string& operation, float seconds);

    bool started() const { return started_; }

  private:
    friend class World;
    static constexpr unsigned char kWantsUpdate = 1, kWantsFixed = 2, kWantsLate = 4;
    bool started_ = false;
    unsigned char wants_ = kWantsUpdate | kWantsFixed | kWantsLate;
    void onHierarchyDeactivated() override { stopAllRoutines(); }
};

}  // namespace engine
