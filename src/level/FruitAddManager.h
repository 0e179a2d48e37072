#pragma once
// The container of the level that collects a fruit for every coin picked up: each
// drop is a new instance of the fruit's template, placed as a child of `dropPos`
// at a small random offset. At most 50 fruit are dropped per level; later
// requests still count but drop nothing.
#include <string>

#include "engine/core/Ref.h"
#include "engine/services/Log.h"
#include "framework/SceneSingleton.h"

namespace engine {
class Entity;
}

class FruitAddManager : public SceneSingleton<FruitAddManager> {
  public:
    static constexpr int kMaxDrops = 50;

    // Drops one fruit made from the template at path `dropName`.
    void DropSomething(const std::string& dropName);

    engine::Ref<engine::Entity> dropPos;
    int testXCount = 0;  // drop requests so far

  private:
    engine::LogOnce noContainer_;  // a level without a container says so once
};
