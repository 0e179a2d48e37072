// What the autoplay foresees of a guard from watching it: the patrol's rhythm
// learnt from a turn after a straight walk, a straight walk on until the next
// pick, and nothing trusted about the heading while the rhythm is unknown or a
// pick's turn is about to show.
#include <gtest/gtest.h>

#include <cmath>

#include "autoplay/GuardTrack.h"

namespace {

constexpr float kPeriod = 2, kTurnRate = 200, kPace = 0.7f;

// A guard walking along +x from x = 0 for `seconds`, looked at every 1/60 s,
// then turning to +z (its pick at `pickAt`) and walking on that way.
GuardTrack watched(double pickAt, double until) {
    GuardTrack track(kPeriod, kTurnRate, kPace);
    engine::Vec3 at{0, 0, 0};
    float heading = 90;
    for (double t = 0; t <= until + 1e-9; t += 1.0 / 60) {
        if (t >= pickAt) heading = std::max(0.0f, heading - kTurnRate / 60);
        const float rad = heading * 3.14159265f / 180;
        at = at + engine::Vec3{std::sin(rad), 0, std::cos(rad)} * (kPace / 60);
        track.observe(t, at, heading);
    }
    return track;
}

TEST(GuardTrack, UnknownRhythmTrustsNoHeadingAhead) {
    GuardTrack track(kPeriod, kTurnRate, kPace);
    for (int i = 0; i < 30; ++i) track.observe(i / 60.0, {i * kPace / 60, 0, 0}, 90);
    EXPECT_FALSE(track.nextPick());
    const GuardForecast f = track.foresee(0.5f);
    EXPECT_NEAR(f.turnSpread, kTurnRate * 0.5f, 1e-3f);
    EXPECT_NEAR(f.drift, kPace * 0.5f, 1e-3f);
}

TEST(GuardTrack, ATurnAfterAStraightWalkSetsTheRhythmAndTheWalkOnIsForeseen) {
    const GuardTrack track = watched(1.0, 2.2);
    ASSERT_TRUE(track.nextPick());
    EXPECT_NEAR(*track.nextPick(), 3.0, 0.05);
    // Turned to +z by now; in 0.5 s it has walked 0.35 m on that way, facing it.
    const GuardForecast f = track.foresee(0.5f);
    EXPECT_NEAR(f.heading, 0, 1);
    EXPECT_NEAR(f.turnSpread, 0, 1e-3f);
    EXPECT_NEAR(f.at.z - track.position().z, kPace * 0.5f, 0.03f);
    EXPECT_NEAR(f.standing.z, track.position().z, 1e-5f);
    // Past the next pick (0.8 s away) it may turn any way and walk off.
    const GuardForecast later = track.foresee(1.5f);
    EXPECT_GT(later.turnSpread, 100);
    EXPECT_GT(later.drift, 0.4f);
}

TEST(GuardTrack, JustAfterAPickTheHeadingIsNotTrustedBeforeTheTurnShows) {
    // The rhythm is known from the pick at 1 s; at 3.05 s the next pick has come
    // but the guard has not begun to turn yet (here it never does).
    const GuardTrack learnt = watched(1.0, 1.6);
    ASSERT_TRUE(learnt.nextPick());
    GuardTrack late = learnt;
    late.observe(3.05, learnt.position(), learnt.heading());
    EXPECT_GT(late.foresee(0.5f).turnSpread, 50);
    // Well after the pick, with nothing turning, the heading holds again.
    late.observe(3.5, learnt.position(), learnt.heading());
    EXPECT_NEAR(late.foresee(0.5f).turnSpread, 0, 1e-3f);
}

// A guard that stands through pick after pick (it only ever picks points too near
// to walk to) is settled: its heading is trusted over the next pick too, until it
// stirs at one.
TEST(GuardTrack, AGuardStandingThroughItsPicksIsSettledUntilItStirs) {
    GuardTrack track = watched(1.0, 1.6);
    const engine::Vec3 at = track.position();
    const float heading = track.heading();
    double t = 1.6;
    auto stand = [&](double until) {
        for (; t <= until; t += 1.0 / 60) track.observe(t, at, heading);
    };
    stand(6.0);  // two picks let pass: not yet
    EXPECT_FALSE(track.settled());
    stand(13.6);  // six
    ASSERT_TRUE(track.settled());
    ASSERT_TRUE(track.nextPick());
    EXPECT_GT(*track.nextPick() - track.lastLook(), kPeriod);  // the next one is skipped
    EXPECT_NEAR(track.foresee(2.5f).turnSpread, 0, 1e-3f);

    // It turns at a pick: no longer settled, and the pick after is not trusted.
    for (int i = 1; i <= 20; ++i, t += 1.0 / 60) track.observe(t, at, heading + i * 3.0f);
    EXPECT_FALSE(track.settled());
    EXPECT_GT(track.foresee(2.5f).turnSpread, 100);
}

}  // namespace
