// Whether a guard's foreseen cone reaches a place or a way ahead: its opening and
// reach with the margins, right beside it whatever the angle, never through a
// wall; a way is judged at the walker's pace against the guard's walk on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "autoplay/ConeForecast.h"
#include "support/WatchedGuards.h"

namespace {

using engine::Vec3;

struct PlaceCase {
    const char* what;
    Vec3 p;
    bool wall;
    bool seen;
};

TEST(ConeForecast, ReachOpeningSideAndWalls) {
    const WatchedGuard g = standingGuard();
    const Vec3 at = g.track.position();
    const std::vector<PlaceCase> cases = {
        {"ahead within reach", at + Vec3{0, 0, 4}, false, true},
        {"ahead within the range margin", at + Vec3{0, 0, 5.2f}, false, true},
        {"ahead beyond reach and margin", at + Vec3{0, 0, 5.6f}, false, false},
        {"at the cone's edge with the angle margin", at + Vec3{3, 0, 2.5f}, false, true},
        {"well outside the opening", at + Vec3{3, 0, 0.5f}, false, false},
        {"behind", at + Vec3{0, 0, -3}, false, false},
        {"right beside it, behind", at + Vec3{0, 0, -1}, false, true},
        {"ahead behind a wall", at + Vec3{0, 0, 3}, true, false},
    };
    for (const PlaceCase& c : cases) {
        ConeForecast forecast([&](Vec3, Vec3) { return c.wall; });
        EXPECT_EQ(forecast.mayReach(g, 0, c.p, 0.9f, 15), c.seen) << c.what;
    }
}

TEST(ConeForecast, AWayIsJudgedAtTheWalkersPaceAgainstTheGuardsWalk) {
    const WatchedGuard g = standingGuard();
    const Vec3 at = g.track.position();
    ConeForecast forecast([](Vec3, Vec3) { return false; });
    WayTiming timing;
    // Across in front of it: seen.
    EXPECT_FALSE(forecast.waySafe({g}, {at + Vec3{-6, 0, 3}, at + Vec3{6, 0, 3}}, timing, false));
    // Along behind it, well away: safe.
    EXPECT_TRUE(forecast.waySafe({g}, {at + Vec3{-6, 0, -3}, at + Vec3{6, 0, -3}}, timing, false));
    // A way that comes round to its front is seen there.
    EXPECT_FALSE(forecast.waySafe({g}, {at + Vec3{-3, 0, -1}, at + Vec3{0, 0, 1.5f}}, timing, false));
    // A guard after someone makes every way unsafe.
    WatchedGuard alarmed = g;
    alarmed.calm = false;
    EXPECT_FALSE(
        forecast.waySafe({alarmed}, {at + Vec3{-6, 0, -3}, at + Vec3{6, 0, -3}}, timing, false));
}

TEST(ConeForecast, AWalkerHeadingIntoTheConeIsThreatenedBeforeItGetsThere) {
    const WatchedGuard g = standingGuard();
    const Vec3 at = g.track.position();
    ConeForecast forecast([](Vec3, Vec3) { return false; });
    // Just outside the cone's side, walking into it at 2.4 m/s: within the reaction time.
    const Vec3 edge = at + Vec3{3.6f, 0, 2.4f};
    EXPECT_TRUE(forecast.threatened({g}, edge, {-1, 0, 0}, 2.4f, 0.45f));
    EXPECT_FALSE(forecast.threatened({g}, edge + Vec3{2, 0, -2}, {1, 0, 0}, 2.4f, 0.45f));
}

// A guard turning at 200 degrees a second, now facing 70 degrees (towards +x).
WatchedGuard turningGuard() {
    GuardTrack track(2, 200, 0.7f);
    for (int i = 0; i <= 30; ++i) track.observe(i / 60.0, {i * 0.7f / 60, 0, 0}, 90);
    for (int i = 1; i <= 6; ++i) track.observe(0.5 + i / 60.0, {0.35f, 0, 0}, 90 - i * 200 / 60.0f);
    return WatchedGuard{track, {4.5f, 90}, true};
}

// Walking straight out of its reach would leave the cone behind, but a lifted
// thumb stops the walker where it is, which the turn can still reach.
TEST(ConeForecast, AWalkerLeavingTheReachIsThreatenedWhereItWouldStop) {
    const WatchedGuard g = turningGuard();
    const Vec3 away{0.5f, 0, -0.866f};  // 80 degrees off its facing
    const Vec3 at = g.track.position() + away * 4.9f;
    ConeForecast forecast([](Vec3, Vec3) { return false; });
    EXPECT_TRUE(forecast.threatened({g}, at, away, 2.4f, 0.5f));
    // Farther out than its reach and margin, stopping there is safe too.
    EXPECT_FALSE(forecast.threatened({g}, at + away * 0.6f, away, 2.4f, 0.5f));
}

// A guard walking along +z with its rhythm known (its pick 0.8 s ago).
WatchedGuard walkingGuard() {
    GuardTrack track(2, 200, 0.7f);
    Vec3 at{0, 0, 0};
    for (int i = 0; i <= 60; ++i) track.observe(i / 60.0, at = {i * 0.7f / 60, 0, 0}, 90);
    track.observe(1.05, at, 45);  // the pick's turn
    for (int i = 0; i <= 50; ++i)
        track.observe(1.1 + i / 60.0, at = at + Vec3{0, 0, 0.7f / 60}, 0);
    return WatchedGuard{track, {4.5f, 90}, true};
}

TEST(ConeForecast, AWallAheadOfAGuardsWalkMayTurnIt) {
    const WatchedGuard g = walkingGuard();
    const Vec3 at = g.track.position();
    const Vec3 side = at + Vec3{3, 0, 0};  // square to its walk, outside the opening
    ConeForecast open([](Vec3, Vec3) { return false; });
    EXPECT_FALSE(open.mayReach(g, 0.5f, side, 0.9f, 15));
    // A wall 0.8 m ahead of it: its way bends there, any way.
    const float wallZ = at.z + 0.8f;
    ConeForecast walled([wallZ](Vec3 a, Vec3 b) { return std::max(a.z, b.z) > wallZ; });
    EXPECT_TRUE(walled.mayReach(g, 0.5f, side, 0.9f, 15));
}

// A dash of 2.4 m at 2.4 m/s takes 1 s, 1.5 s with the slack: a guard 1.5 m
// reach plus 2.25 m of chase (3.75 m) from every point of it cannot strike in
// time, whichever way it faces.
TEST(ConeForecast, ADashOutrunsOnlyGuardsFartherThanReachAndChase) {
    const Vec3 at = standingGuard().track.position();
    const std::vector<Vec3> dash = {at + Vec3{-6, 0, 0}, at + Vec3{-6, 0, 2.4f}};
    struct Case {
        float away;  // the guard's distance from the nearest point of the dash
        bool outrun;
    };
    for (const Case c : {Case{3.5f, false}, Case{3.9f, true}, Case{6, true}}) {
        const std::vector<Vec3> shifted = {dash[0] + Vec3{6 - c.away, 0, 0},
                                           dash[1] + Vec3{6 - c.away, 0, 0}};
        EXPECT_EQ(outrunsEveryGuard({standingGuard()}, shifted), c.outrun) << c.away << " m";
        EXPECT_EQ(outrunsEveryGuard({standingGuard(180)}, shifted), c.outrun) << "facing away";
    }
    EXPECT_TRUE(outrunsEveryGuard({}, dash));
}

TEST(ConeForecast, WaySamplesKeepTheirDistanceAlong) {
    const auto points = sampleWay({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0.4f);
    ASSERT_GE(points.size(), 5u);
    EXPECT_FLOAT_EQ(points.back().first, 2.0f);
    for (size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i].first, points[i - 1].first);
}

}  // namespace

namespace {

struct ExposureCase {
    const char* what;
    Vec3 p;
    float ahead;
    float extra;  // expected, in extra metres per metre
};

// A standing guard facing +z, its next pick about 1.45 s ahead.
TEST(ConeForecast, ExposureIsMostInAForeseenConeLessWhereATurnCouldReach) {
    const WatchedGuard g = standingGuard();
    const Vec3 at = g.track.position();
    const ConeForecast forecast([](Vec3, Vec3) { return false; });
    const float reachRange = g.cone.radius + 0.9f;
    const std::vector<ExposureCase> cases = {
        {"in the cone before the pick", at + Vec3{0, 0, 4}, 0.5f, ConeForecast::kInCone},
        {"in the cone until the pick give or take the slack", at + Vec3{0, 0, 4}, 1.7f,
         ConeForecast::kInCone},
        {"where the cone is, well after the pick", at + Vec3{0, 0, 4}, 3,
         ConeForecast::kInReach * reachRange / 4},
        {"behind it before the pick", at + Vec3{0, 0, -4}, 0.5f, 0},
        {"behind it well after the pick", at + Vec3{0, 0, -4}, 3,
         ConeForecast::kInReach * reachRange / 4},
        {"close behind it, whenever", at + Vec3{0, 0, -2}, 0.5f, ConeForecast::kInCone},
        {"out of its reach", at + Vec3{0, 0, -9}, 3, 0},
    };
    for (const ExposureCase& c : cases)
        EXPECT_NEAR(forecast.exposure({g}, c.p, c.ahead, 0.45f), c.extra, 1e-3f) << c.what;
}

}  // namespace
