// The level's mesh: paths around cut-outs, destinations read back on the mesh,
// links by area mask, and obstacles that carve the mesh while they are live.
#include <gtest/gtest.h>

#include "NavTestLevel.h"
#include "engine/services/Log.h"

using namespace engine;
using namespace navtest;

namespace {

float pathLength(const std::vector<Vec3>& corners) {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += Vec3::distance(corners[i - 1], corners[i]);
    return total;
}

// True when a segment of the path crosses the line z = 0 at an x inside [lo, hi].
bool crossesAt(const std::vector<Vec3>& corners, float lo, float hi) {
    for (size_t i = 1; i < corners.size(); ++i) {
        Vec3 a = corners[i - 1], b = corners[i];
        if ((a.z < 0) == (b.z < 0)) continue;
        float x = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
        if (x >= lo && x <= hi) return true;
    }
    return false;
}

}  // namespace

TEST_F(NavLevel, PathGoesAroundTheEndOfAWall) {
    ground({0, 0, 0}, {20, 0, 20});
    wall({-2, 1, 0}, {16, 2, 1});  // x from -10 to 6; the way round is at x > 6
    build();
    auto corners = nav().pathCorners({0, 0, -5}, {0, 0, 5});
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().z, -5, 0.05f);
    EXPECT_NEAR(corners.back().z, 5, 0.05f);
    EXPECT_FALSE(crossesAt(corners, -10, 6.2f));  // never through the wall or its margin
    EXPECT_TRUE(crossesAt(corners, 6.2f, 10));
    EXPECT_GT(pathLength(corners), 2 * std::hypot(6.0f, 5.0f) - 0.5f);
}

TEST_F(NavLevel, DestinationOffTheMeshIsReadBackAtTheNearestMeshPoint) {
    ground({0, 0, 0}, {20, 0, 20});
    wall({0, 1, 3}, {2, 2, 2});
    NavAgent* a = agent("Walker", {0, 0, -5});
    build();
    struct Case {
        Vec3 target;
        Vec3 expected;
        float tolerance;
    };
    // Past the edge of the ground (shrunk by the agent radius), and inside a block.
    for (const Case& c :
         {Case{{0, 2, 12}, {0, 0, 9.7f}, 0.2f}, Case{{0.5f, 0, 2.3f}, {0.5f, 0, 1.7f}, 0.2f},
          Case{{4, 0, 4}, {4, 0, 4}, 0.05f}}) {
        ASSERT_TRUE(a->setDestination(c.target));
        EXPECT_TRUE(a->hasPath());
        Vec3 d = a->destination();
        EXPECT_NEAR(d.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(d.y, c.expected.y, 0.15f);
        EXPECT_NEAR(d.z, c.expected.z, c.tolerance);
    }
    // Without a path the destination reads the agent's own position.
    a->resetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->destination(), a->transform().position());
    // Far from any walkable ground: refused, and the path stays as it was.
    LogCapture log;
    EXPECT_FALSE(a->setDestination({0, 0, 60}));
    EXPECT_TRUE(log.contains("no walkable ground near"));
    EXPECT_FALSE(a->hasPath());
}

TEST_F(NavLevel, OnlyAgentsWhoseMaskAllowsArea2UseALink) {
    // Two platforms with a gap between; a link crosses it.
    ground({-5.5f, 0, 0}, {9, 0, 6});  // x from -10 to -1
    ground({5.5f, 0, 0}, {9, 0, 6});   // x from 1 to 10
    Entity* linkEntity = world.createEntity("Gap");
    linkEntity->transform().setPosition({0, 0, 1});
    auto* link = linkEntity->addComponent<NavLink>();
    link->start = {-1.5f, 0, 0};
    link->end = {1.5f, 0, 0};
    NavAgent* jumper = agent("Jumper", {-6, 0, 0});
    NavAgent* walker = agent("Walker", {-6, 0, -1});
    walker->areaMask = ~(1 << NavArea::Link);
    build();

    ASSERT_TRUE(jumper->setDestination({6, 0, 0}));
    ASSERT_TRUE(walker->setDestination({6, 0, -1}));
    EXPECT_NEAR(jumper->destination().x, 6, 0.05f);
    EXPECT_LT(walker->destination().x, -1);  // the closest it can come
    float walkerMaxX = -100;
    EXPECT_TRUE(stepUntil([&] {
        walkerMaxX = std::max(walkerMaxX, walker->transform().position().x);
        return !jumper->hasPath();
    }));
    EXPECT_NEAR(jumper->transform().position().x, 6, 0.2f);
    EXPECT_LT(walkerMaxX, -1);
    // Both ways: the jumper comes back over the same link.
    ASSERT_TRUE(jumper->setDestination({-6, 0, 0}));
    EXPECT_TRUE(stepUntil([&] { return !jumper->hasPath(); }));
    EXPECT_NEAR(jumper->transform().position().x, -6, 0.2f);
    // The link switched off: no way across for anyone.
    linkEntity->setActive(false);
    step();
    ASSERT_TRUE(jumper->setDestination({6, 0, 0}));
    EXPECT_LT(jumper->destination().x, -1);
}

TEST_F(NavLevel, TurnedObstacleIsCarvedAlongItsOwnAxes) {
    ground({0, 0, 0}, {20, 0, 20});
    NavObstacle* bar = door({0, 1, 0}, {6, 2, 1});  // 6 m along its own x
    build();
    struct Case {
        float yaw;
        Vec3 covered, free;
    };
    for (const Case& c : {Case{0, {2.5f, 0, 0}, {0, 0, 2.5f}}, Case{90, {0, 0, 2.5f}, {2.5f, 0, 0}},
                          Case{45, {2, 0, -2}, {2, 0, 2}}, Case{-45, {2, 0, 2}, {2, 0, -2}}}) {
        bar->transform().setEulerAngles({0, c.yaw, 0});
        step();
        EXPECT_FALSE(nav().samplePosition(c.covered, 0.1f)) << "yaw " << c.yaw;
        EXPECT_TRUE(nav().samplePosition(c.free, 0.1f)) << "yaw " << c.yaw;
    }
}

struct Opening {
    const char* name;
    void (*open)(NavObstacle&, NavLevel&);
};

void PrintTo(const Opening& o, std::ostream* os) {
    *os << o.name;
}

class NavDoor : public NavLevel, public ::testing::WithParamInterface<Opening> {
  public:
    void stepFrames(int n) { step(n); }
};

TEST_P(NavDoor, ClosedObstacleBlocksTheCorridorUntilItOpens) {
    ground({0, 0, 0}, {20, 0, 20});
    wall({-5.5f, 1, 0}, {9, 2, 1});  // x from -10 to -1
    wall({5.5f, 1, 0}, {9, 2, 1});   // x from 1 to 10
    NavObstacle* gate = door({0, 1, 0}, {2.2f, 2, 0.5f});
    NavAgent* a = agent("Walker", {0, 0, -5});
    build();

    ASSERT_TRUE(a->setDestination({0, 0, 5}));
    EXPECT_LT(a->destination().z, -0.5f) << "the closed door must block the way";
    EXPECT_TRUE(stepUntil([&] { return !a->hasPath(); }));
    EXPECT_LT(a->transform().position().z, -0.5f);

    GetParam().open(*gate, *this);
    ASSERT_TRUE(a->setDestination({0, 0, 5}));
    EXPECT_NEAR(a->destination().z, 5, 0.05f);
    EXPECT_TRUE(stepUntil([&] { return !a->hasPath(); }));
    EXPECT_NEAR(a->transform().position().z, 5, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Ways, NavDoor,
                         ::testing::Values(Opening{"SwitchedOff",
                                                   [](NavObstacle& o, NavLevel& l) {
                                                       o.entity().setActive(false);
                                                       static_cast<NavDoor&>(l).stepFrames(1);
                                                   }},
                                           Opening{"ComponentDisabled",
                                                   [](NavObstacle& o, NavLevel& l) {
                                                       o.setEnabled(false);
                                                       static_cast<NavDoor&>(l).stepFrames(1);
                                                   }},
                                           Opening{"SlidAside",
                                                   [](NavObstacle& o, NavLevel& l) {
                                                       // A leaf sliding 0.05 m a frame into the
                                                       // wall on the right.
                                                       for (int i = 0; i < 50; ++i) {
                                                           o.transform().translate({0.05f, 0, 0});
                                                           static_cast<NavDoor&>(l).stepFrames(1);
                                                       }
                                                   }}),
                         [](const auto& info) { return std::string(info.param.name); });
