#pragma once
// Builds entities from checked specs: structure first, then field values (so
// references find their targets), then Awake / OnEnable depth-first.
#include <vector>

#include "engine/data/EntitySpec.h"

namespace engine {

class Entity;
class EntityTemplate;
class Transform;
class World;

class SpecBuilder {
  public:
    static std::vector<Entity*> buildScene(World& world, const std::vector<EntitySpec>& roots);
    static Entity* instantiate(World& world, const EntityTemplate& tmpl, Transform* parent);

  private:
    struct Pending {
        Component* component;
        const std::vector<ValueSpec>* values;
    };
    static Entity* buildTree(World& world, const EntitySpec& spec, Transform* parent,
                             std::vector<Pending>& pending);
    static Entity* buildInstance(World& world, const EntityTemplate& tmpl, Transform* parent);
    static void applyHeader(const EntitySpec& spec, Entity& e);
    static Component* componentFor(Entity& e, const ComponentSpec& spec);
    static Component* attach(Entity& e, const ComponentSpec& spec);
};

}  // namespace engine
