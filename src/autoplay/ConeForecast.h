#pragma once
// Whether a guard's cone may reach a place: the cone of a guard foreseen by its
// GuardTrack, widened by margins and by what is not known of the guard's moves,
// and cut by what blocks its sight. The checks of a way ahead sample the way every
// 0.2 m and the time every 0.05 s; the walker is taken to be anywhere it could be
// at its pace give or take `paceSlack` seconds.
#include <functional>
#include <vector>

#include "autoplay/GuardTrack.h"
#include "engine/math/Vec3.h"

struct ConeShape {
    float radius = 0;  // metres
    float angle = 0;   // whole opening, degrees
};

struct WatchedGuard {
    GuardTrack track;
    ConeShape cone;
    bool calm = true;  // patrolling; otherwise it is after someone
};

// Sight from the first point to the second is cut (walls).
using SightBlocked = std::function<bool(engine::Vec3, engine::Vec3)>;

struct WayTiming {
    float pace = 2.4f;        // metres per second on the stick
    float paceSlack = 0.45f;  // seconds early or late on the way
    float settle = 0.4f;      // from lifting the thumb to a held crouch
    float extra = 0;          // seconds spent at the way's end beyond the walk
    float rangeMargin = 0.9f;
    float angleMargin = 15;
};

class ConeForecast {
  public:
    // Within `beside` metres of a guard its cone's opening is not trusted.
    explicit ConeForecast(SightBlocked blocked, float beside = kBeside)
        : blocked_(std::move(blocked)), beside_(beside) {}

    static constexpr float kBeside = 1.4f;
    // Close by but behind a guard's back while its heading is known: a step away.
    static constexpr float kBehindBack = 0.6f;

    // The guard's cone `ahead` seconds on may take in `p`.
    bool mayReach(const WatchedGuard& g, float ahead, engine::Vec3 p, float rangeMargin,
                  float angleMargin) const;
    // Walking `way` (from its first point, now) and standing at its end for the
    // settle and `extra` time stays out of every cone as far as the guards' moves
    // are known (to their next picks); with `whole`, a guard that may come within
    // sight of the way's end is followed for the whole time, beyond its pick.
    bool waySafe(const std::vector<WatchedGuard>& guards, const std::vector<engine::Vec3>& way,
                 const WayTiming& timing, bool whole) const;
    // A walker at `at` going along `direction` (unit, or zero) at `pace` could be
    // seen before a crouch holds (`react` seconds).
    bool threatened(const std::vector<WatchedGuard>& guards, engine::Vec3 at,
                    engine::Vec3 direction, float pace, float react) const;

    // What walking at `p`, `ahead` seconds from now give or take `slack`, is worth
    // avoiding, in extra metres per metre: much where a cone is foreseen to take
    // it in before its guard's next pick, a little where the guard could turn to
    // it after.
    float exposure(const std::vector<WatchedGuard>& guards, engine::Vec3 p, float ahead,
                   float slack) const;
    static constexpr float kInCone = 40;
    static constexpr float kInReach = 3;

  private:
    bool seesFrom(engine::Vec3 from, float heading, const ConeShape& cone, engine::Vec3 p,
                  float rangeMargin, float angleMargin, float beside) const;
    SightBlocked blocked_;
    float beside_;
};

// A dash that may be seen but not struck: how fast the walker goes, how long it
// may take beyond that, and how near a guard must come to strike (its reach) and
// how fast a chaser runs (watched chasers run about 1.2 m/s).
struct DashTiming {
    float pace = 2.4f;
    float slack = 0.5f;        // seconds
    float strikeReach = 1.5f;  // metres
    float chasePace = 1.5f;    // metres per second
};

// No guard, whichever way it turns, can come within striking reach of any point
// of `way` before a dash along it ends.
bool outrunsEveryGuard(const std::vector<WatchedGuard>& guards,
                       const std::vector<engine::Vec3>& way, const DashTiming& timing = {});

// Points along a way every `spacing` metres with their distance from its start.
std::vector<std::pair<float, engine::Vec3>> sampleWay(const std::vector<engine::Vec3>& way,
                                                      float spacing);
float flatDistance(engine::Vec3 a, engine::Vec3 b);
