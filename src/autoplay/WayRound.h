#pragma once
// Ways for a walker the guards' cones hold up, found as a player finds them: when
// the straight way lies in a cone, a way through a point round the walker that
// keeps wide of it (along the far wall, behind the guard's back); when held up
// close to a guard, a step back to the nearest place out of every cone's reach
// (grass counts a little nearer), to wait there and try again. The ground, what
// is clear and what is out of reach are asked of the level run.
#include <functional>
#include <vector>

#include "engine/math/Vec3.h"

// The way over the ground from one point to another; empty where none joins them.
using GroundWay = std::function<std::vector<engine::Vec3>(engine::Vec3, engine::Vec3)>;
// A way the walker may start on now: the cones stay off it as far as foreseen.
using ClearWay = std::function<bool(const std::vector<engine::Vec3>&)>;
// A place no guard's cone can take in now, whichever way the guard turns.
using OutOfReach = std::function<bool(engine::Vec3)>;

class WayRound {
  public:
    WayRound(GroundWay ground, ClearWay clear)
        : ground_(std::move(ground)), clear_(std::move(clear)) {}

    // The shortest clear way from `at` to `goal` through one point round `at`;
    // empty when none is clear, or every clear one is much longer than the
    // straight way (`direct` metres).
    std::vector<engine::Vec3> round(engine::Vec3 at, engine::Vec3 goal, float direct) const;
    // The way to the nearest place out of reach, among `spots` (grass) and
    // points round `at`, that is clear now; empty when there is none.
    std::vector<engine::Vec3> stepBack(engine::Vec3 at, const std::vector<engine::Vec3>& spots,
                                       const OutOfReach& hidden) const;

    static constexpr float kLongerBy = 1.3f;  // a way round may be this much longer...
    static constexpr float kLongerPlus = 2.5f;  // ...plus this many metres
    static constexpr float kGrassBonus = 1;   // metres: grass also hides from a chase

  private:
    static std::vector<engine::Vec3> ring(engine::Vec3 at, const std::vector<float>& radii);
    GroundWay ground_;
    ClearWay clear_;
};

float wayLength(const std::vector<engine::Vec3>& way);
