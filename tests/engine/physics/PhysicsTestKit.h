/*
 * Builds entities with colliders for the physics tests and records trigger callbacks as text. The
 * collider helpers attach a component, fill in its fields and then sync, so a query can follow
 * directly. Recorders on different entities append to one shared list in the order their callbacks
 * run, and takeReports empties it. Reports that a test does not take stay there for later tests in
 * the same process.
 */
#pragma once
// Small scenes for the physics tests: entities with volumes, bodies and a behaviour that
// writes down the trigger reports it receives.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Reports as "receiver.Enter(otherEntity)".
inline std::vector<std::string>& reports() {
    static std::vector<std::string> log;
    return log;
}

class ReportRecorder : public engine::Behaviour {
  public:
    void OnTriggerEnter(engine::Collider& other) override { note("Enter", other); }
    void OnTriggerStay(engine::Collider& other) override { note("Stay", other); }
    void OnTriggerExit(engine::Collider& other) override { note("Exit", other); }

  private:
    void note(const char* what, engine::Collider& other) {
        reports().push_back(name() + "." + what + "(" + other.name() + ")");
    }
};

inline std::vector<std::string> takeReports() {
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the reports and clears the shared list in one step,
    // so the next call returns only what was recorded since.
    out.swap(reports());
    return out;
}

// "V" and 3 give "V3" (appending, which keeps GCC 12's -Wrestrict false alarm quiet).
inline std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

inline engine::Entity* makeEntity(engine::World& w, const std::string& name, engine::Vec3 pos,
                                  engine::Transform* parent = nullptr) {
    engine::Entity* e = w.createEntity(name, parent);
    // The position is local: under a parent it is moved, turned and scaled by that parent, and
    // without one it is the world position.
    e->transform().setLocalPosition(pos);
    return e;
}

inline engine::BoxCollider* addBox(engine::Entity* e, engine::Vec3 size, bool trigger = false) {
    auto* b = e->addComponent<engine::BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    engine::Physics::syncTransforms();  // fields set after the volume went live
    return b;
}

inline engine::SphereCollider* addSphere(engine::Entity* e, float radius, bool trigger = false) {
    auto* s = e->addComponent<engine::SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    engine::Physics::syncTransforms();
    return s;
}

// `height` is the full length with both round ends included. `direction` selects x, y or z as 0, 1
// or 2 and is passed on unchecked, which lets a test hand in a bad value.
inline engine::CapsuleCollider* addCapsule(engine::Entity* e, float radius, float height,
                                           int direction, bool trigger = false) {
    auto* c = e->addComponent<engine::CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->direction = direction;
    c->isTrigger = trigger;
    engine::Physics::syncTransforms();
    return c;
}

inline engine::Rigidbody* addBody(engine::Entity* e, bool kinematic = true) {
    auto* r = e->addComponent<engine::Rigidbody>();
    r->isKinematic = kinematic;
    return r;
}

}  // namespace physics_test
