#pragma once
// One thing the autoplay has to do in a level: walk to a place and, once there,
// do what the place asks. Each kind of thing (fruit and keys, cages, the house,
// and the puzzle stations to come) is its own class; `TaskKind` finds a level's
// tasks of its kind. The level run picks, among the open tasks, the one its
// planner reaches most cheaply, walks there with the guards in mind and calls
// `arrive`. Friendly wanderers to lead or to keep clear of come in the same way, as
// a TaskKind or as an AvoidKind (AvoidArea.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"

class LevelView;
class LevelRun;

class AutoplayTask {
  public:
    virtual ~AutoplayTask() = default;
    // For the log: "fruit Coin3", "cage Cage".
    virtual std::string what() const = 0;
    // Finished (the fruit is gone, the cage open).
    virtual bool done(const LevelView& view) const = 0;
    // Can be taken on now (enough keys for the cage, the house shown).
    virtual bool open(const LevelView& view) const = 0;
    // Where to walk, and how near counts as there.
    virtual engine::Vec3 goal(const LevelView& view) const = 0;
    virtual float within() const { return 0.25f; }
    // Lower goes first among open tasks (the house, once it shows, before spare fruit).
    virtual int rank() const { return 0; }
    // Once there: what the place asks (a station's solver watches and taps here).
    // False when it could not be done; the run then tries other tasks first.
    virtual bool arrive(LevelRun&) { return true; }
    // Doing it may open or close ways (a door, a station's pad, the house).
    virtual bool opensWays() const { return true; }
    // Reaching the goal ends the level at once (the house): no guard can strike
    // after it, so a last short dash may be seen as long as no guard can catch up.
    virtual bool endsTheLevel() const { return false; }
};

class TaskKind {
  public:
    virtual ~TaskKind() = default;
    virtual void addTasks(const LevelView& view,
                          std::vector<std::unique_ptr<AutoplayTask>>& tasks) const = 0;
};
