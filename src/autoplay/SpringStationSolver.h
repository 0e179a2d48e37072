#pragma once
// The spring-key station: the current key slides to and fro under its hint and
// lights while it is in its zone. The solver watches the key under the hint and
// presses the screen (one frame) as soon as it is lit, which counts it and sets
// the next key sliding; a press at any other time would snap the key back.
#include <vector>

#include "autoplay/StationSolver.h"

class PropSpringCon;

class SpringStationSolver : public StationSolver {
  public:
    explicit SpringStationSolver(PropSpringCon& station);

    class Kind : public TaskKind {
      public:
        void addTasks(const LevelView& view,
                      std::vector<std::unique_ptr<AutoplayTask>>& tasks) const override;
    };

    static constexpr int kAfterPressFrames = 6;

  protected:
    bool play(StationPlay& play) override;
    std::string kindName() const override { return "spring-key station"; }

  private:
    struct Key {
        engine::Entity* body = nullptr;
        engine::Entity* hint = nullptr;
    };
    std::vector<Key> keys() const;
};
