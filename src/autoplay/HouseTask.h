#pragma once
// The way home, once the house is shown: into its doorway, after which the game
// walks the player to the ending point and the win panel follows.
#include "autoplay/AutoplayTask.h"

class HouseTask : public AutoplayTask {
  public:
    std::string what() const override { return "house"; }
    bool done(const LevelView& view) const override;
    bool open(const LevelView& view) const override;
    engine::Vec3 goal(const LevelView& view) const override;
    float within() const override { return 0.4f; }
    // The house shows once the targets are met: nothing else is needed then.
    int rank() const override { return -1; }
    bool endsTheLevel() const override { return true; }

    class Kind : public TaskKind {
      public:
        void addTasks(const LevelView& view,
                      std::vector<std::unique_ptr<AutoplayTask>>& tasks) const override;
    };
};
