#pragma once
// Holder of a behaviour singleton that fills its slot only when a T's entity is
// created (its Awake). An empty slot (never set, or its entity destroyed) reads
// as nullptr.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

template <class T>
class SingletonMono : public engine::Behaviour {
  public:
    static T* GetInstance() { return instance.get(); }
    void Awake() override { instance = static_cast<T*>(this); }

  protected:
    static inline engine::Ref<T> instance;
};
