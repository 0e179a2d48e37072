#pragma once
// Removes a list of grass tiles one by one on a timer: 3 s after
// StartReduceGrass, then a tile every 6 s in list order, each leaving `alarm`
// where it stood. Nothing in the game calls it; a level binds it.
//
//   - type: GrassManager
//     grasses: [Grass4, Grass5]
//     alarm: GrassCut
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/SceneSingleton.h"

namespace engine {
class EntityTemplate;
}

class GrassManager : public SceneSingleton<GrassManager> {
  public:
    static constexpr float kFirstDelay = 3;
    static constexpr float kBetweenTiles = 6;

    // Starts the removal when there are tiles to remove.
    void StartReduceGrass();

    std::vector<engine::Ref<engine::Entity>> grasses;
    std::shared_ptr<engine::EntityTemplate> alarm;

  private:
    engine::Routine ReduceGrass();
};
