// The small body integrator: velocity, drag, frozen axes, kinematic bodies, MovePosition.
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

using namespace engine;
using namespace physics_test;

TEST(Rigidbody, MovesByVelocityEachFixedStepExceptOnFrozenAxes) {
    World world;
    Entity* e = makeEntity(world, "Body", {0, 0, 0});
    Rigidbody* rb = addBody(e, false);
    rb->velocity = {1, 2, 3};
    rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    for (int i = 0; i < 10; ++i) world.step(0.02f);
    Vec3 p = e->transform().position();
    EXPECT_NEAR(p.x, 0.2f, 1e-5f);
    EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, 0.6f, 1e-5f);
    EXPECT_EQ(rb->velocity.y, 0);  // a frozen axis keeps no velocity

    rb->isKinematic = true;  // kinematic bodies only move when told
    world.step(0.02f);
    EXPECT_NEAR(e->transform().position().x, 0.2f, 1e-5f);
}

TEST(Rigidbody, DragSlowsTheBody) {
    World world;
    Entity* e = makeEntity(world, "Body", {0, 0, 0});
    Rigidbody* rb = addBody(e, false);
    rb->velocity = {1, 0, 0};
    rb->drag = 10;  // 20 % per 0.02 s step
    world.step(0.02f);
    EXPECT_NEAR(rb->velocity.x, 0.8f, 1e-6f);
    EXPECT_NEAR(e->transform().position().x, 0.016f, 1e-6f);
}

TEST(Rigidbody, MovePositionTakesEffectAtTheNextStepAndRespectsAFrozenBody) {
    World world;
    Entity* parent = makeEntity(world, "Parent", {10, 0, 0});
    Entity* e = makeEntity(world, "Body", {0, 0, 0}, &parent->transform());
    Rigidbody* rb = addBody(e, true);
    rb->movePosition({1, 2, 3});  // world position
    EXPECT_EQ(e->transform().position(), (Vec3{10, 0, 0}));
    world.step(0.02f);
    EXPECT_EQ(e->transform().position(), (Vec3{1, 2, 3}));

    rb->isKinematic = false;
    rb->constraints = RigidbodyConstraints::FreezeAll;
    rb->movePosition({5, 5, 5});
    rb->velocity = {1, 1, 1};
    world.step(0.02f);
    EXPECT_EQ(e->transform().position(), (Vec3{1, 2, 3}));
}

TEST(Rigidbody, MovingBodyEntersATriggerThroughItsVelocity) {
    World world;
    reports().clear();
    Entity* zone = makeEntity(world, "Zone", {1, 0, 0});
    addBox(zone, {1, 1, 1}, true);
    zone->addComponent<ReportRecorder>();
    Entity* e = makeEntity(world, "Ball", {0, 0, 0});
    addBody(e, false)->velocity = {10, 0, 0};  // 0.2 per step
    addSphere(e, 0.15f);
    // The box face is at 0.5: after one step the ball reaches 0.35, after two 0.55; the
    // step's reports come after its move.
    world.step(0.02f);
    EXPECT_TRUE(takeReports().empty());
    world.step(0.02f);
    EXPECT_EQ(takeReports(), (std::vector<std::string>{"Zone.Enter(Ball)", "Zone.Stay(Ball)"}));
}
