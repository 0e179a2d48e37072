/*
 * Decides when a component wakes, goes live and stops being live. Changes to its flags lead to
 * refreshLive(), which compares them with the recorded state and calls the hooks for the
 * difference.
 */
#include "engine/core/Component.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return entity_->transform();
}
World& Component::world() const {
    return entity_->world();
}
const std::string& Component::name() const {
    return entity_->name();
}
const std::string& Component::tag() const {
    return entity_->tag();
}

std::string Component::source() const {
    if (!sourceFile_) return {};
    return *sourceFile_ + ":" + std::to_string(sourceLine_);
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    refreshLive();
}

const TypeRecord* Component::typeRecord() const {
    // typeid of the dereferenced object gives the most derived class, not Component.
    return TypeRegistry::instance().find(typeid(*this));
}

std::string Component::typeName() const {
    const TypeRecord* r = typeRecord();
    return r ? r->name() : std::string("<unregistered>");
}

void Component::refreshLive() {
    Entity& e = *entity_;
    // A live component stops here, but one that never woke stays unwoken until its entity is
    // active.
    if (!e.activeInHierarchy() || e.world().batching() || destroyRequested_) {
        if (live_) {
            live_ = false;
            onStoppedLive();
        }
        return;
    }
    // Awake runs even on a disabled component. The flag is set first so that a nested refresh
    // cannot wake it twice.
    if (!awoken_) {
        awoken_ = true;
        Awake();
    }
    // Tested afresh because Awake may have disabled the component, deactivated its entity or
    // requested its destruction.
    bool shouldBeLive = enabled_ && e.activeInHierarchy() && !destroyRequested_;
    if (shouldBeLive && !live_) {
        live_ = true;
        onBecameLive();
    } else if (!shouldBeLive && live_) {
        live_ = false;
        onStoppedLive();
    }
}

}  // namespace engine

// `enabled: false` in data builds the component switched off: it never goes live
// until code switches it on (a strike volume that waits for an attack).
TIPTOE_TYPE_NAMED(engine::Component, "Component") {
    t.property("enabled", &engine::Component::enabled, &engine::Component::setEnabled);
}
