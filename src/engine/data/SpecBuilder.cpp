/*
 * Creates entities from specs in two passes. buildTree makes entities and components and queues
 * the components' values; PendingApplier then applies the queue with a scope made from the
 * finished roots, which therefore must exist first. buildInstance runs both passes for one
 * template, buildScene for a whole list of roots. Waking comes last, after the batch has ended.
 */
#include "engine/data/SpecBuilder.h"

#include "engine/data/BuildScope.h"
#include "engine/data/EntityTemplate.h"
#include "engine/core/World.h"

namespace engine {

struct PendingApplier {
    template <typename P>
    static void run(const std::vector<P>& pending, const BuildScope& scope) {
        for (auto& p : pending)
            for (auto& v : *p.values) v.apply(*p.component, scope);
    }
};

// Unset fields are skipped, so an instance keeps what its template gave it wherever the spec says
// nothing.
void SpecBuilder::applyHeader(const EntitySpec& spec, Entity& e) {
    if (!spec.name.empty()) e.setName(spec.name);
    if (spec.tag) e.setTag(*spec.tag);
    if (spec.layer) e.setLayer(*spec.layer);
    if (spec.position) e.transform().setLocalPosition(*spec.position);
    if (spec.rotation) e.transform().setLocalRotation(*spec.rotation);
    if (spec.scale) e.transform().setLocalScale(*spec.scale);
    if (spec.active) e.setActive(*spec.active);
}

// An override changes the first component of its type on the entity, or adds one if there is none.
Component* SpecBuilder::componentFor(Entity& e, const ComponentSpec& spec) {
    for (auto& c : e.components())
        if (c->typeRecord() == spec.record) return c.get();
    return attach(e, spec);
}

Component* SpecBuilder::attach(Entity& e, const ComponentSpec& spec) {
    Component* c = e.attach(spec.record->create());
    c->setSource(spec.file, spec.line);
    return c;
}

Entity* SpecBuilder::buildTree(World& world, const EntitySpec& spec, Transform* parent,
                               std::vector<Pending>& pending) {
    Entity* e;
    if (spec.instanceOf) {
        // The template's own values are already applied when this returns, so the overrides queued
        // below come after them and use the outer scope.
        e = buildInstance(world, *spec.instanceOf, parent);
        for (auto& o : spec.overrides) {
            Transform* t = o.childPath.empty() ? &e->transform() : e->transform().find(o.childPath);
            if (!t) continue;  // checked while parsing
            pending.push_back({componentFor(t->entity(), o.component), &o.component.values});
        }
    } else {
        e = world.createEntity(spec.name, parent);
    }
    applyHeader(spec, *e);
    // The queue points into the spec's value lists, so the specs must stay alive and unmoved until
    // it has been applied.
    for (auto& c : spec.components) pending.push_back({attach(*e, c), &c.values});
    for (auto& child : spec.children) buildTree(world, child, &e->transform(), pending);
    return e;
}

// Neither batches nor wakes, because nested instances also come through here and wake with the
// tree around them.
Entity* SpecBuilder::buildInstance(World& world, const EntityTemplate& tmpl, Transform* parent) {
    // A separate queue lets each instance be applied with its own root as scope, even inside a
    // scene or another template.
    std::vector<Pending> pending;
    Entity* root = buildTree(world, tmpl.root(), parent, pending);
    PendingApplier::run(pending, BuildScope::forTemplate(root));
    return root;
}

std::vector<Entity*> SpecBuilder::buildScene(World& world, const std::vector<EntitySpec>& roots) {
    world.beginBatch();
    std::vector<Pending> pending;
    std::vector<Entity*> built;
    for (auto& r : roots) built.push_back(buildTree(world, r, nullptr, pending));
    PendingApplier::run(pending, BuildScope::forScene(built));
    world.endBatch();
    // By now every root has its values, so the first to wake finds the later ones fully set up.
    for (Entity* e : built) world.awakeTree(*e);
    return built;
}

Entity* SpecBuilder::instantiate(World& world, const EntityTemplate& tmpl, Transform* parent) {
    world.beginBatch();
    Entity* root = buildInstance(world, tmpl, parent);
    world.endBatch();
    // Activation follows the parent: an instance under an inactive parent wakes later.
    world.awakeTree(*root);
    return root;
}

}  // namespace engine
