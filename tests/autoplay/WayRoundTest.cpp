// Ways for a walker a cone holds up: round the guard out of its cone when the
// straight way runs through it, and a step away from right behind a guard's back
// to a place out of its reach, which a forecast that trusts no heading beside a
// guard never allows.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autoplay/ConeForecast.h"
#include "autoplay/WayRound.h"
#include "support/WatchedGuards.h"

namespace {

using engine::Vec3;

constexpr float kPace = 2.4f;

// An open yard, x from -6 to 6 and z from -8 to 8, with one guard in the middle
// facing -x; its cone stays as it is (it never turns here).
struct Yard {
    std::vector<WatchedGuard> guards = {standingGuard(-90)};
    ConeForecast forecast{[](Vec3, Vec3) { return false; }};

    static bool inside(Vec3 p) { return std::fabs(p.x) <= 6 && std::fabs(p.z) <= 8; }
    static std::vector<Vec3> straight(Vec3 a, Vec3 b) {
        if (!inside(a) || !inside(b)) return {};
        return {a, b};
    }
    bool clear(const ConeForecast& f, const std::vector<Vec3>& way, float rangeMargin) const {
        WayTiming timing;
        timing.pace = kPace;
        timing.rangeMargin = rangeMargin;
        const Vec3 d = way[1] - way[0];
        return f.waySafe(guards, way, timing, false) &&
               !f.threatened(guards, way[0], d * (1 / d.magnitude()), kPace, 0.5f);
    }
    WayRound ways() const {
        WayRoundRules rules;
        rules.ground = straight;
        rules.clear = [this](const std::vector<Vec3>& way) { return clear(forecast, way, 0.9f); };
        rules.onGround = inside;
        rules.exposure = [this](Vec3 p, float ahead) {
            return forecast.exposure(guards, p, ahead, WayTiming{}.paceSlack);
        };
        rules.pace = kPace;
        return WayRound(rules);
    }
    // In the guard's cone as it stands: within its radius and half its opening.
    bool inCone(Vec3 p) const {
        const Vec3 at = guards[0].track.position();
        const float d = std::hypot(p.x - at.x, p.z - at.z);
        const float bearing = std::atan2(p.x - at.x, p.z - at.z) * 57.29578f;
        return d < 4.5f && std::fabs(std::remainder(bearing - (-90.0f), 360.0f)) < 45;
    }
};

TEST(WayRound, GoesRoundAConeThatTheStraightWayRunsThrough) {
    const Yard yard;
    const Vec3 from{-1, 0, -6}, to{-1, 0, 6};
    ASSERT_FALSE(yard.clear(yard.forecast, {from, to}, 0.9f));
    const std::vector<Vec3> way = yard.ways().round(from, to, 12);
    ASSERT_GE(way.size(), 3u);
    EXPECT_EQ(way.front(), from);
    EXPECT_EQ(way.back(), to);
    EXPECT_LE(wayLength(way), 12 * WayRound::kLongerBy + WayRound::kLongerPlus);
    for (const auto& [s, p] : sampleWay(way, 0.1f)) {
        EXPECT_TRUE(Yard::inside(p)) << "off the ground " << s << " m along";
        EXPECT_FALSE(yard.inCone(p)) << "in the cone " << s << " m along";
    }
}

TEST(WayRound, NoWayRoundWhenEveryWayIsLongerThanAllowed) {
    const Yard yard;
    // Round the cone is some 14 m; a straight way of 4 m allows no more than 8.6.
    EXPECT_TRUE(yard.ways().round({-1, 0, -6}, {-1, 0, 6}, 4).empty());
}

TEST(WayRound, StepsAwayFromBehindAGuardsBackToAPlaceOutOfReach) {
    const Yard yard;
    const Vec3 at{1.35f, 0, 0};  // a metre behind its back
    const WatchedGuard& g = yard.guards[0];
    auto hidden = [&](Vec3 p) { return !yard.forecast.mayReach(g, 0, p, 1.6f, 180); };
    auto clearWith = [&](const ConeForecast& f) {
        return [&yard, &f](const std::vector<Vec3>& way) { return yard.clear(f, way, 0.45f); };
    };
    // Trusting no heading beside a guard, no step is ever clear: stuck there.
    EXPECT_TRUE(yard.ways().stepBack(at, {}, hidden, clearWith(yard.forecast)).empty());

    const ConeForecast close([](Vec3, Vec3) { return false; }, ConeForecast::kBehindBack);
    const std::vector<Vec3> way = yard.ways().stepBack(at, {}, hidden, clearWith(close));
    ASSERT_GE(way.size(), 2u);
    EXPECT_TRUE(hidden(way.back()));
    for (const auto& [s, p] : sampleWay(way, 0.1f))
        EXPECT_FALSE(yard.inCone(p)) << "in the cone " << s << " m along";
}

TEST(WayRound, GrassNearByIsPreferredToBareGroundAsNear) {
    const Yard yard;
    const Vec3 at{1.35f, 0, 0};
    const WatchedGuard& g = yard.guards[0];
    auto hidden = [&](Vec3 p) { return !yard.forecast.mayReach(g, 0, p, 1.6f, 180); };
    const ConeForecast close([](Vec3, Vec3) { return false; }, ConeForecast::kBehindBack);
    auto clear = [&](const std::vector<Vec3>& way) { return yard.clear(close, way, 0.45f); };
    const std::vector<Vec3> bare = yard.ways().stepBack(at, {}, hidden, clear);
    ASSERT_GE(bare.size(), 2u);
    // A patch of grass a little farther off than the nearest bare spot.
    const Vec3 dir = (bare.back() - at) * (1 / flatDistance(bare.back(), at));
    const Vec3 grass = at + dir * (flatDistance(bare.back(), at) + 0.5f);
    ASSERT_TRUE(hidden(grass));
    const std::vector<Vec3> way = yard.ways().stepBack(at, {grass}, hidden, clear);
    ASSERT_FALSE(way.empty());
    EXPECT_EQ(way.back(), grass);
}

}  // namespace
