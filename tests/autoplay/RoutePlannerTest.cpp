// The way over ground split by walls that only a vault or a crawl crosses: the
// planner chains walks and traversals, takes the cheaper crossing, walks round
// when that is cheaper than a traversal, and finds nothing when nothing joins.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "autoplay/RoutePlanner.h"

namespace {

using engine::Vec3;

// Ground split along z = 5 (and along z = 15): points join by a straight walk
// only on the same side; `gap` optionally opens a way round at x = 20.
WalkLength splitGround(bool gap) {
    return [gap](Vec3 a, Vec3 b) -> std::optional<float> {
        auto band = [](Vec3 p) { return p.z < 5 ? 0 : p.z < 15 ? 1 : 2; };
        const float straight = std::hypot(a.x - b.x, a.z - b.z);
        if (band(a) == band(b)) return straight;
        if (gap && std::abs(band(a) - band(b)) == 1)  // round by the gap
            return std::hypot(a.x - 20, a.z - 5) + std::hypot(20 - b.x, 5 - b.z);
        return std::nullopt;
    };
}

TEST(RoutePlanner, ChainsWalksAndTraversalsAndTakesTheCheaperCrossing) {
    RoutePlanner planner(splitGround(false), 2.4f);
    planner.setTraversals({{{0, 0, 4}, {0, 0, 6}, false, 0.7f},      // a vault near the way
                           {{8, 0, 4}, {8, 0, 6}, true, 2.0f},       // a crawl farther off
                           {{2, 0, 14}, {2, 0, 16}, true, 2.0f}});   // the next wall's crawl
    auto legs = planner.plan({0, 0, 0}, {2, 0, 20});
    ASSERT_TRUE(legs);
    ASSERT_EQ(legs->size(), 5u);
    EXPECT_FALSE((*legs)[0].traverse);
    EXPECT_TRUE((*legs)[1].traverse);
    EXPECT_EQ((*legs)[1].traversal, 0);
    EXPECT_FLOAT_EQ((*legs)[1].to.z, 6);
    EXPECT_TRUE((*legs)[3].traverse);
    EXPECT_EQ((*legs)[3].traversal, 2);
    EXPECT_FLOAT_EQ(legs->back().to.z, 20);
    // Back the other way: the same crossings, far ends first.
    auto back = planner.plan({2, 0, 20}, {0, 0, 0});
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ((*back)[1].to.z, 14);
}

TEST(RoutePlanner, SameGroundIsOneWalkAndNothingJoinsWithoutATraversal) {
    RoutePlanner planner(splitGround(false), 2.4f);
    auto legs = planner.plan({0, 0, 0}, {3, 0, 4});
    ASSERT_TRUE(legs);
    ASSERT_EQ(legs->size(), 1u);
    EXPECT_FALSE(legs->front().traverse);
    EXPECT_FALSE(planner.plan({0, 0, 0}, {0, 0, 10}));
}

TEST(RoutePlanner, AShortWalkRoundBeatsATraversalAndALongOneDoesNot) {
    RoutePlanner planner(splitGround(true), 2.4f);
    planner.setTraversals({{{0, 0, 4}, {0, 0, 6}, false, 0.7f}});
    // From beside the gap the walk round is short.
    auto near = planner.plan({18, 0, 3}, {18, 0, 7});
    ASSERT_TRUE(near);
    EXPECT_EQ(near->size(), 1u);
    // From beside the vault the gap is 20 m off.
    auto far = planner.plan({0, 0, 3}, {0, 0, 7});
    ASSERT_TRUE(far);
    ASSERT_EQ(far->size(), 3u);
    EXPECT_TRUE((*far)[1].traverse);
}

}  // namespace
