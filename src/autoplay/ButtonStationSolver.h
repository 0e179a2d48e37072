#pragma once
// The button station: the order hint lights the four buttons one after the
// other soon after entry; the solver notes the order as they light, then taps
// each button where it shows on the screen, in that order. A press that does not
// count (the buttons pop back up) is followed by the whole order again.
#include <vector>

#include "autoplay/StationSolver.h"

class BTControllor;

class ButtonStationSolver : public StationSolver {
  public:
    explicit ButtonStationSolver(BTControllor& station);

    class Kind : public TaskKind {
      public:
        void addTasks(const LevelView& view,
                      std::vector<std::unique_ptr<AutoplayTask>>& tasks) const override;
    };

    static constexpr float kWatchSeconds = 10;  // the hint takes 8 s from entry
    static constexpr int kTapGap = 8;           // frames between two presses

  protected:
    bool play(StationPlay& play) override;
    std::string kindName() const override { return "button station"; }

  private:
    BTControllor* buttons() const;
    // The buttons in the order the hint lit them; empty if it never lit them all.
    std::vector<engine::Entity*> watchOrder(StationPlay& play);
    bool pressInOrder(StationPlay& play, const std::vector<engine::Entity*>& order);
};
