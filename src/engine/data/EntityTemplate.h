#pragma once
// An entity template ("UI/StartPanel", "flash", ...): a parsed entity tree that
// can be instantiated any number of times.
#include <memory>

#include "engine/data/Asset.h"
#include "engine/data/EntitySpec.h"

namespace engine {

class Entity;
class Transform;
class World;

class EntityTemplate : public Asset {
  public:
    explicit EntityTemplate(EntitySpec root) : root_(std::move(root)) {}
    const EntitySpec& root() const { return root_; }
    // Builds a new instance (Awake and OnEnable run before this returns).
    Entity* instantiate(World& world, Transform* parent = nullptr) const;

  private:
    EntitySpec root_;
};

}  // namespace engine
