#pragma once
// A pick-up that shows one of several models at random: all of `gameObjects` are
// hidden when it is created, and on its first frame one of them is shown and the
// pick-up takes that model's name, so a coin drops the fruit it shows.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Entity;
}

class FruitRandomGen : public engine::Behaviour {
  public:
    void Awake() override;
    void Start() override;

    std::vector<engine::Ref<engine::Entity>> gameObjects;
};
