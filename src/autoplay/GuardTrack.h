#pragma once
// What the autoplay has learnt about one guard by watching it: where it stands and
// faces, how fast it walks and turns, and the rhythm of its patrol. A patrolling
// guard picks a new way every `period` seconds; between two picks it turns towards
// its new point and walks straight on (or stands once there). Seen turning after
// walking straight (or setting off after standing), the guard has just picked;
// every such sighting votes for a time within the period, and the time with the
// most votes is the rhythm, so a turn round a corner of its way does not upset it.
//
// `foresee` says where the guard may be `ahead` seconds after the last look, with
// how far off that may be: up to its next pick the guard goes on as it goes (its
// cone anywhere between standing still and walking on); past the pick it may turn
// any way at its turning rate and walk off at its pace.
#include <array>
#include <optional>

#include "engine/math/Vec3.h"

struct GuardForecast {
    engine::Vec3 at;        // where it walks on to
    engine::Vec3 standing;  // where it stops if it has arrived
    float heading = 0;      // degrees, 0 along +z, 90 along +x
    float turnSpread = 0;   // degrees either side of `heading` it may face
    float drift = 0;        // metres it may have walked off from `at`
};

class GuardTrack {
  public:
    GuardTrack(float period, float turnRate, float pace)
        : period_(period), turnRate_(turnRate), pace_(pace) {}

    // One look at game time `time`: position and heading in degrees.
    void observe(double time, engine::Vec3 at, float heading);
    GuardForecast foresee(float ahead) const;
    // Game time of the next pick after the last look, when the rhythm is known.
    std::optional<double> nextPick() const;
    double lastLook() const { return lastTime_; }
    engine::Vec3 position() const { return at_; }
    float heading() const { return heading_; }
    float turnRate() const { return turnRate_; }
    // Standing through its last few picks without stirring (a guard that only ever
    // picks points too near to walk to): its next pick is expected to pass too.
    bool settled() const;

  private:
    float period_, turnRate_, pace_;
    bool seen_ = false;
    double lastTime_ = 0;
    engine::Vec3 at_{};
    float heading_ = 0;
    engine::Vec3 velocity_{};
    bool turning_ = false;
    double steadySince_ = 0;
    // Votes for the pick's time within the period, in 0.05 s slots.
    static constexpr int kSlots = 80;
    std::array<int, kSlots> votes_{};
    int voted_ = 0;
    void vote(double time);
    void judgePick(double time);
    double lastStir_ = 0;   // last seen turning, setting off or walking
    double judged_ = -1e9;  // the last pick judged
    int idlePicks_ = 0;     // picks in a row it stood through
    std::optional<double> phase() const;
};
