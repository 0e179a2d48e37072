#pragma once
// Holder of the one T of the loaded scene: the first access after a scene
// change finds the scene's active T, or makes one on a new entity.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

template <class T>
class SceneSingleton : public engine::Behaviour {
  public:
    static T* instance() {
        if (!_instance) {
            engine::World& world = engine::World::current();
            T* found = world.findObjectOfType<T>();
            if (!found) found = world.createEntity(kDefaultEntityName)->template addComponent<T>();
            _instance = found;
        }
        return _instance.get();
    }

    static constexpr const char* kDefaultEntityName = "New Entity";

  protected:
    static inline engine::Ref<T> _instance;
};
