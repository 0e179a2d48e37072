#pragma once
// What the autoplay reads of a level: what a player sees on the screen. Where the
// player, the fruit, the keys, the cages, the grass, the low walls and logs and
// the house stand; the guards, which way they face and their cones; the counters
// (health, fruit, keys, the freed); whether the house is shown and the level won or
// lost. Nothing here changes the game.
#include <string>
#include <vector>

#include "autoplay/RoutePlanner.h"
#include "engine/math/Vec3.h"

namespace engine {
class Entity;
class World;
}  // namespace engine
class EnemyAI;
class FieldOfView;

struct GrassTile {
    engine::Vec3 centre;
    float halfX = 1, halfZ = 1;
};

struct GuardSight {
    engine::Entity* entity = nullptr;
    FieldOfView* cone = nullptr;
    EnemyAI* ai = nullptr;
};

class LevelView {
  public:
    explicit LevelView(engine::World& world) : world_(world) {}

    // The level's scene: true once its controller and player are up.
    bool ready() const;
    std::string levelName() const;
    // Which level controller runs (a retry or the next level brings a new one); -1 for none.
    int controller() const;

    engine::Vec3 player() const;
    std::string playerName() const;
    int health() const;
    int fruit() const;
    int fruitTarget() const;
    int keys() const;
    int freed() const;
    bool started() const;  // the level runs (after the start panel)
    bool lost() const;
    bool arrived() const;  // the player has walked into the house
    bool traversing() const;
    // A puzzle station has the screen: the level runs and the joystick has gone.
    static bool inPuzzleView();
    static bool panelShown(const char* name);
    bool houseShown() const;
    engine::Vec3 houseDoor() const;  // the exit area of the house

    std::vector<GuardSight> guards() const;
    std::vector<GrassTile> grass() const;
    std::vector<Traversal> traversals() const;
    // Walls and whatever else stops a guard's sight.
    bool sightBlocked(engine::Vec3 from, engine::Vec3 to) const;

    engine::World& world() const { return world_; }

  private:
    engine::World& world_;
};
