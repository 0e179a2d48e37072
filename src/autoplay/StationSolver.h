#pragma once
// A puzzle station, solved as a player solves it: the run walks to the station's
// pad like to any other task; `solve` then watches the station's pieces on the
// screen (the lit buttons and their order, the turning pieces, the sliding keys)
// and taps them through the run's Thumb until the station reports success or the
// player is thrown out. Each puzzle kind is one class derived from this, with a
// TaskKind that finds its stations; the level run takes them with the other kinds
// (LevelRun::addKind).
#include "autoplay/AutoplayTask.h"

class StationSolver : public AutoplayTask {
  public:
    bool arrive(LevelRun& run) final { return solve(run); }

  protected:
    virtual bool solve(LevelRun& run) = 0;
};
