#pragma once
// A place the autoplay keeps out of: a hazard volume (poison, swamp), an alarm's
// reach. An `AvoidKind` finds a level's areas; the run refuses walks that cross
// one and goals inside one (LevelRun::addAvoidKind).
#include <memory>
#include <vector>

#include "engine/math/Vec3.h"

class LevelView;

class AvoidArea {
  public:
    virtual ~AvoidArea() = default;
    // `p` (on the ground) lies in the area, `margin` metres wider all round.
    virtual bool covers(engine::Vec3 p, float margin) const = 0;
    // Points just outside it, `margin` metres off, that a way can bend round.
    virtual std::vector<engine::Vec3> around(float margin) const = 0;
};

class AvoidKind {
  public:
    virtual ~AvoidKind() = default;
    virtual void addAreas(const LevelView& view,
                          std::vector<std::unique_ptr<AvoidArea>>& areas) const = 0;
};
