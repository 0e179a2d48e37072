#pragma once
// Ways for a walker the guards' cones hold up, found as a player finds them: when
// the straight way lies in a cone, a way round that keeps out of it and wide of
// the guards (along the far wall, behind a guard's back); when held up close to a
// guard, a step back to the nearest place out of every cone's reach (grass a
// little preferred), to wait there and try again.
//
// The way round is searched over a grid of half-metre squares laid on the ground:
// each metre walked costs a metre plus what the level run says it is exposed
// there, at the time the walker would be there, to a cone (much while foreseen
// in one, a little where a guard could turn to it). The squares' corners are
// then cut where the straight line is no worse.
#include <functional>
#include <vector>

#include "engine/math/Vec3.h"

// The way over the ground from one point to another; empty where none joins them.
using GroundWay = std::function<std::vector<engine::Vec3>(engine::Vec3, engine::Vec3)>;
// A way the walker may start on now: the cones stay off it as far as foreseen.
using ClearWay = std::function<bool(const std::vector<engine::Vec3>&)>;
// Walkable ground here (not in a wall, not in a hazard).
using OnGround = std::function<bool(engine::Vec3)>;
// Extra metres for each metre walked at a place, `seconds` from now.
using Exposure = std::function<float(engine::Vec3, float seconds)>;
// A place no guard's cone can take in now, whichever way the guard turns.
using OutOfReach = std::function<bool(engine::Vec3)>;

struct WayRoundRules {
    GroundWay ground;
    ClearWay clear;
    OnGround onGround;
    Exposure exposure;
    float pace = 2.4f;
};

class WayRound {
  public:
    explicit WayRound(WayRoundRules rules) : rules_(std::move(rules)) {}

    // The least exposed way from `at` to `goal` within a few metres of both,
    // when it is clear and not much longer than `direct` metres; else empty.
    std::vector<engine::Vec3> round(engine::Vec3 at, engine::Vec3 goal, float direct) const;
    // The way to the nearest place out of reach, among `spots` (grass) and
    // points round `at`, that `clear` lets it start on now; empty when none.
    std::vector<engine::Vec3> stepBack(engine::Vec3 at, const std::vector<engine::Vec3>& spots,
                                       const OutOfReach& hidden, const ClearWay& clear) const;

    static constexpr float kCell = 0.5f;       // metres
    static constexpr float kRoom = 4;          // metres searched beyond the ends
    static constexpr float kLongerBy = 1.4f;   // a way round may be this much longer...
    static constexpr float kLongerPlus = 3;    // ...plus this many metres
    static constexpr float kGrassBonus = 1;    // metres: grass also hides from a chase

  private:
    std::vector<engine::Vec3> search(engine::Vec3 at, engine::Vec3 goal) const;
    std::vector<engine::Vec3> cutCorners(const std::vector<engine::Vec3>& way) const;
    float exposureAlong(engine::Vec3 a, engine::Vec3 b, float walked) const;
    WayRoundRules rules_;
};

float wayLength(const std::vector<engine::Vec3>& way);
