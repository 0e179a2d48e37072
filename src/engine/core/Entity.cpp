/*
 * Keeps an entity's active state, scene and component list consistent. A change of parent or of
 * the active flag runs down the subtree through refreshActiveInHierarchy(), which lets each
 * affected component refresh its own live state.
 */
#include "engine/core/Entity.h"

#include "engine/core/EntityPath.h"
#include "engine/core/World.h"

namespace engine {

Entity::Entity(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

Entity::~Entity() {
    // Components go while the entity's members still exist, because their destructors may reach
    // the world through it.
    components_.clear();
}

void Entity::setLayer(int layer) {
    // Clamps to 0..31: -1 becomes 0 and 40 becomes 31.
    layer_ = layer < 0 ? 0 : layer > 31 ? 31 : layer;
}

Scene* Entity::scene() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->entity().scene_;
}

std::string Entity::path() const {
    return EntityPath::of(*this);
}

void Entity::setActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    refreshActiveInHierarchy();
}

Component* Entity::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->entity_ = this;
    components_.push_back(std::move(component));
    // A remembered lookup, even an empty one, would otherwise miss the new component.
    lookups_.clear();
    world_.registerComponent(*raw);
    if (!world_.batching()) raw->refreshLive();
    return raw;
}

void Entity::onParentChanged() {
    // Copied from the new root, so the entity still has a scene if it is later detached and
    // becomes a root itself.
    if (Transform* p = transform_.parent()) scene_ = p->entity().scene();
    refreshActiveInHierarchy();
}

void Entity::refreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->entity().activeInHierarchy_);
    // An unchanged state ends the descent, since the children depend only on this result.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // While batching, only the flags are updated down the tree; no component is refreshed.
    if (world_.batching()) {
        for (Transform* c : std::vector<Transform*>(transform_.children()))
            c->entity().refreshActiveInHierarchy();
        return;
    }
    // Hooks may change the lists, so walk copies and re-check liveness of each.
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
        c->refreshLive();
        // Deactivating the entity (not just disabling a behaviour) ends its Routines.
        if (!now) c->onHierarchyDeactivated();
    }
    for (Transform* c : std::vector<Transform*>(transform_.children()))
        c->entity().refreshActiveInHierarchy();
}

}  // namespace engine
