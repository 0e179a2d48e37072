#pragma once
// Holder of a behaviour singleton made on demand: when the slot is empty it
// creates an entity named after T, keeps it across scene loads and attaches a T.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "framework/TypeName.h"

template <class T>
class SingletonAutoMono : public engine::Behaviour {
  public:
    static T* GetInstance() {
        if (!instance) {
            engine::World& world = engine::World::current();
            engine::Entity* e = world.createEntity(TypeName<T>());
            world.dontDestroyOnLoad(e);
            instance = e->template addComponent<T>();
        }
        return instance.get();
    }

  protected:
    static inline engine::Ref<T> instance;
};
