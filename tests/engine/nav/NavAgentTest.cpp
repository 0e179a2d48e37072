// Agents: arrival within the stopping distance, hand-steered moves kept on the
// mesh, disabled agents, turning, avoidance and warps.
#include <gtest/gtest.h>

#include "NavTestLevel.h"
#include "engine/core/Behaviour.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"

using namespace engine;
using namespace navtest;

namespace {

// Moves its entity directly every fixed step, as the player controller does.
class HandSteer : public Behaviour {
  public:
    Vec3 perSecond;
    // The factor 0.02 turns metres per second into metres per call, at 50 fixed steps a second: a
    // perSecond of 3 moves 0.06 m each time.
    void FixedUpdate() override { transform().translate(perSecond * 0.02f); }
};

// Yaw in degrees from +z towards +x. Passing x before z to atan2 makes +z read 0 and +x read 90.
float headingOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

}  // namespace

// No fields are registered, because the test sets perSecond straight through the component
// pointer.
TIPTOE_TYPE(HandSteer) {
    t.base<Behaviour>();
}

TEST_F(NavLevel, PathEndsOnArrivalWithinTheStoppingDistance) {
    ground({0, 0, 0}, {20, 0, 20});
    NavAgent* a = agent("Walker", {0, 0, -4});
    a->stoppingDistance = 1.5f;
    build();
    ASSERT_TRUE(a->setDestination({0, 0, 4}));
    EXPECT_TRUE(a->hasPath());
    // The way is clear and straight, so the path length is the plain gap from z = -4 to z = 4.
    EXPECT_NEAR(a->remainingDistance(), 8, 0.05f);
    step(30);  // 3.5 m/s reached at 8 m/s² within the half second
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->velocity().z, 3.5f, 0.05f);
    // On a straight path along z the remaining distance must match the gap still left to the goal,
    // which shows that it is updated as the agent moves.
    EXPECT_NEAR(a->remainingDistance(), 4 - a->transform().position().z, 0.01f);
    a->speed = 1;  // a change of speed applies while under way
    step(30);
    EXPECT_NEAR(a->velocity().magnitude(), 1, 0.05f);
    ASSERT_TRUE(stepUntil([&] { return !a->hasPath(); }));
    // The gap must lie between 1.2 and 1.5 m: the agent comes inside the stopping distance but
    // does not run on to the goal.
    const float gap = 4 - a->transform().position().z;
    EXPECT_LE(gap, 1.5f);
    EXPECT_GT(gap, 1.2f);
    // Arrival drops the path. Without one the remaining distance is zero and the destination reads
    // as the agent's own position.
    EXPECT_EQ(a->remainingDistance(), 0);
    EXPECT_EQ(a->destination(), a->transform().position());
    // It stays where it stopped.
    Vec3 stopped = a->transform().position();
    step(30);
    EXPECT_LT(Vec3::distance(a->transform().position(), stopped), 0.01f);
}

TEST_F(NavLevel, StoppedAgentKeepsItsPathWithoutMoving) {
    ground({0, 0, 0}, {20, 0, 20});
    NavAgent* a = agent("Walker", {0, 0, -4});
    build();
    ASSERT_TRUE(a->setDestination({0, 0, 4}));
    // isStopped only pauses. The path survives the 60 frames, and clearing the flag resumes it
    // without another setDestination.
    a->isStopped = true;
    step(60);
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->transform().position().z, -4, 0.01f);
    a->isStopped = false;
    EXPECT_TRUE(stepUntil([&] { return !a->hasPath(); }));
    EXPECT_NEAR(a->transform().position().z, 4, 0.1f);
}

// One way to bar the ground. The same test runs on each, since both must leave the same edge in
// the mesh.
struct Blocker {
    const char* name;
    bool door;  // a NavObstacle rather than a static NavBlock
};

// GoogleTest finds this through the namespace of Blocker, so it must stay beside the type. It
// prints the name in place of the raw bytes.
void PrintTo(const Blocker& b, std::ostream* os) {
    *os << b.name;
}

class NavHandMove : public NavLevel, public ::testing::WithParamInterface<Blocker> {};

TEST_P(NavHandMove, HandSteeredCharacterStopsAtTheEdgeAndSlidesAlongIt) {
    ground({0, 0, 0}, {20, 0, 20});
    if (GetParam().door)
        door({0, 1, 0}, {20, 2, 1});
    else
        wall({0, 1, 0}, {20, 2, 1});
    NavAgent* a = agent("Player", {0, 0, -3});
    auto* steer = a->entity().addComponent<HandSteer>();
    build();

    steer->perSecond = {0, 0, 3};  // straight at it
    // Unhindered, 90 frames at 3 m/s would cover 4.5 m and end at z = 1.5, beyond the block, so
    // stopping short of z = -0.75 is the mesh's doing.
    step(90);
    Vec3 p = a->transform().position();
    EXPECT_LT(p.z, -0.75f);  // the edge: half the thickness plus the agent clearance
    EXPECT_GT(p.z, -0.95f);
    EXPECT_NEAR(p.x, 0, 0.01f);
    EXPECT_NEAR(p.y, 0, 0.15f);

    steer->perSecond = {3, 0, 3};  // at an angle: slides along the edge
    // One second at 3 m/s sideways gives up to 3 m of x. Requiring 2.5 shows that only the blocked
    // part of the move is lost.
    step(60);
    Vec3 q = a->transform().position();
    EXPECT_GT(q.x, 2.5f);
    EXPECT_LT(q.z, -0.75f);
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores, hence "ClosedDoor" without a space.
INSTANTIATE_TEST_SUITE_P(Blockers, NavHandMove,
                         ::testing::Values(Blocker{"Wall", false}, Blocker{"ClosedDoor", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavLevel, DisabledAgentLeavesItsEntityAlone) {
    ground({0, 0, 0}, {20, 0, 20});
    NavAgent* a = agent("Walker", {0, 0, -4});
    build();
    ASSERT_TRUE(a->setDestination({0, 0, 4}));
    step(10);
    // Disabling takes effect at once: the path and the velocity are gone before another step runs.
    a->setEnabled(false);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->velocity(), Vec3{});
    // Moved off the ground and above it by hand: nothing pulls it back.
    const Vec3 lifted{0, 1.5f, 14};
    a->transform().setPosition(lifted);
    step(30);
    EXPECT_EQ(a->transform().position(), lifted);
    EXPECT_EQ(a->destination(), lifted);
    // A disabled agent refuses destinations, even one in the middle of the ground.
    EXPECT_FALSE(a->setDestination({0, 0, 0}));
    // Enabled again, it lands on the nearest ground with no path.
    a->transform().setPosition({0, 0.8f, 2});
    a->setEnabled(true);
    EXPECT_FALSE(a->hasPath());
    // One step is enough to bring it down from y = 0.8, while z stays where it was put.
    step();
    EXPECT_NEAR(a->transform().position().y, 0, 0.15f);
    EXPECT_NEAR(a->transform().position().z, 2, 0.05f);
    EXPECT_TRUE(a->setDestination({0, 0, 0}));
}

TEST_F(NavLevel, AgentTurnsTowardsItsVelocityAtItsAngularSpeed) {
    ground({0, 0, 0}, {20, 0, 20});
    NavAgent* a = agent("Walker", {0, 0, 0});
    a->angularSpeed = 90;
    build();
    ASSERT_TRUE(a->setDestination({8, 0, 0}));  // to the right; it faces +z
    step(30);                                   // half a second
    // At 90 degrees a second, half a second allows at most 45 degrees of turn, plus half a degree
    // of slack. A heading that snapped to the velocity would already read 90.
    const float heading = headingOf(a->transform());
    EXPECT_GT(heading, 20);
    EXPECT_LE(heading, 45.5f);
    // Another second allows 90 degrees more, enough to finish the turn, and the heading must then
    // settle at 90 without swinging past.
    step(60);
    EXPECT_NEAR(headingOf(a->transform()), 90, 1);
}

TEST_F(NavLevel, AgentsWalkingHeadOnGoRoundEachOther) {
    ground({0, 0, 0}, {20, 0, 20});
    NavAgent* a = agent("A", {0, 0, -5});
    NavAgent* b = agent("B", {0, 0, 5});
    build();
    ASSERT_TRUE(a->setDestination({0, 0, 5}));
    ASSERT_TRUE(b->setDestination({0, 0, -5}));
    // Starts above the 10 m between the agents, so the first sample replaces it. The lambda
    // samples every time the condition is checked, because the closest moment comes midway and not
    // at the end.
    float closest = 100;
    ASSERT_TRUE(stepUntil([&] {
        closest =
            std::min(closest, Vec3::distance(a->transform().position(), b->transform().position()));
        return !a->hasPath() && !b->hasPath();
    }));
    // The agents may come slightly closer than their two radii together, by up to a tenth, but
    // must not walk through each other.
    EXPECT_GT(closest, (a->radius + b->radius) * 0.9f);
    EXPECT_NEAR(a->transform().position().z, 5, 0.3f);
    EXPECT_NEAR(b->transform().position().z, -5, 0.3f);
}

TEST_F(NavLevel, AnAgentWithoutAvoidanceClosesInOnAnotherStandingAtItsGoal) {
    ground({0, 0, 0}, {20, 0, 20});
    NavAgent* chaser = agent("Chaser", {0, 0, -4});
    NavAgent* standing = agent("Standing", {0, 0, 0});
    // These set the time limit below: 4 m less the 1 m stopping distance takes 2.5 s at 1.2 m/s,
    // and 200 frames are about 3.3 s, which leaves room to get up to speed but not for being held
    // off.
    chaser->speed = 1.2f;
    chaser->stoppingDistance = 1;
    chaser->obstacleAvoidance = false;
    build();
    ASSERT_TRUE(chaser->setDestination(standing->transform().position()));
    // 3 m at 1.2 m/s: at full speed all the way, not held off by the one it chases.
    ASSERT_TRUE(stepUntil([&] { return !chaser->hasPath(); }, 200));
    const float gap =
        Vec3::distance(chaser->transform().position(), standing->transform().position());
    EXPECT_LE(gap, 1.0f);
    // Avoidance is off, so the stopping distance alone has to keep the two bodies from
    // overlapping.
    EXPECT_GE(gap, chaser->radius + standing->radius);
}

TEST_F(NavLevel, WarpPlacesTheAgentOnTheNearestGroundAndDropsItsPath) {
    ground({0, 0, 0}, {20, 0, 20});
    wall({0, 1, 5}, {4, 2, 4});
    NavAgent* a = agent("Walker", {0, 0, -4});
    build();
    ASSERT_TRUE(a->setDestination({0, 0, -8}));
    ASSERT_TRUE(a->warp({0, 0.5f, 5}));  // into the block: lands just outside it
    EXPECT_FALSE(a->hasPath());
    Vec3 p = a->transform().position();
    EXPECT_NEAR(p.y, 0, 0.15f);
    // The block reaches 2 m from its centre at (0, 5) along x and z. The larger of the two offsets
    // is above 2 only outside it, and 2.2 adds part of the agent's clearance.
    EXPECT_GT(std::max(std::fabs(p.x), std::fabs(p.z - 5)), 2.2f);
    // The ground ends at z = 10, so z = 40 has nothing near enough to land on and the warp is
    // refused.
    EXPECT_FALSE(a->warp({0, 0, 40}));
}

TEST_F(NavLevel, AgentWithoutAMeshStaysPutAndSaysWhy) {
    NavAgent* a = agent("Walker", {1, 2, 3});
    // The capture has to exist before rebuild(), or the first message would be missed.
    LogCapture log;
    EXPECT_FALSE(nav().rebuild());
    EXPECT_TRUE(log.contains("no NavSurface"));
    EXPECT_FALSE(a->setDestination({0, 0, 0}));
    EXPECT_TRUE(log.contains("\"Walker\" is not on a navigation mesh"));
    step(10);
    // Exact equality is meant: without a mesh the agent must not be moved at all, not even down to
    // y = 0.
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_FALSE(a->hasPath());
}

TEST_F(NavLevel, EntityPutFarAwayByHandStartsAgainThereKeepingItsDestination) {
    ground({0, 0, 0}, {20, 0, 20});
    NavAgent* a = agent("Walker", {0, 0, -8});
    build();
    ASSERT_TRUE(a->setDestination({0, 0, 8}));
    step(10);
    a->transform().setPosition({5, 0.5f, 0});  // a respawn, say: not a step
    // A single step has to accept the new place. Were the jump treated as a move along the mesh,
    // the agent could end up back near its old position.
    step();
    Vec3 p = a->transform().position();
    EXPECT_NEAR(p.x, 5, 0.1f);
    EXPECT_NEAR(p.y, 0, 0.15f);
    EXPECT_NEAR(p.z, 0, 0.1f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->destination().z, 8, 0.05f);
    // The kept path has to be walkable from the new place, not merely still reported.
    EXPECT_TRUE(stepUntil([&] { return !a->hasPath(); }));
    EXPECT_NEAR(a->transform().position().z, 8, 0.1f);
}
