// Routines: first step within the start call, waits, stopping, and deactivation.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/services/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Each routine writes to trace as it passes a point, with the frame number where timing matters,
// so a test can compare the order and frame of every step.
class Runner : public Behaviour {
  public:
    std::vector<std::string> trace;
    Routine Steps(float wait) {
        trace.push_back("begin");
        co_await WaitForSeconds{wait};
        trace.push_back("after wait @" + std::to_string(Time::frameCount));
        co_await NextFrame{};
        trace.push_back("next frame @" + std::to_string(Time::frameCount));
    }
    // Started with frames of 0.02 s, the inner routine finishes in frame 4 and this one goes on in
    // frame 5.
    Routine Outer() {
        trace.push_back("outer");
        co_await startRoutine(Steps(0.05f));
        trace.push_back("outer resumed @" + std::to_string(Time::frameCount));
    }
    Routine StopsItself() {
        trace.push_back("a");
        co_await NextFrame{};
        stopAllRoutines();
        trace.push_back("b");  // runs to the next wait, then the Routine is gone
        co_await NextFrame{};
        trace.push_back("never");
    }
    // The wait comes first so that the exception is thrown during a frame and not inside
    // startRoutine.
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

class Routines : public ::testing::Test {
  protected:
    World world;
    // Uses world in its initializer, so world has to be declared first.
    Runner* runner = world.createEntity("r")->addComponent<Runner>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(0.02f);
    }
};

}  // namespace

TEST_F(Routines, FirstStepRunsWithinStartThenWaitsForGameTimeAndFrames) {
    runner->startRoutine(runner->Steps(0.05f));
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"begin"}));
    frames(4);
    // 0.05 s of game time has passed at frame 3 (0.06 s).
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"begin", "after wait @3", "next frame @4"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(Routines, AWaitOnAnotherRoutineEndsWhenItEnds) {
    runner->startRoutine(runner->Outer());
    frames(6);
    EXPECT_EQ(runner->trace.back(), "outer resumed @5");
}

// The second run starts while the behaviour is still disabled and gets its first step all the
// same. Deactivating the entity ends it at once, and activating it again does not bring it back,
// so "begin" stays the only entry.
TEST_F(Routines, DeactivationStopsRoutinesButDisablingTheBehaviourDoesNot) {
    auto handle = runner->startRoutine(runner->Steps(0.05f));
    runner->setEnabled(false);
    frames(4);
    EXPECT_EQ(runner->trace.size(), 3u);  // ran to the end while disabled

    runner->trace.clear();
    handle = runner->startRoutine(runner->Steps(0.05f));
    runner->entity().setActive(false);
    EXPECT_FALSE(handle.running());
    runner->entity().setActive(true);
    frames(5);
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"begin"}));
}

// Stopping a routine that was already stopped or has run out must do nothing.
TEST_F(Routines, StopOneStopAllAndStoppingAnEndedRoutineAreHarmless) {
    auto a = runner->startRoutine(runner->Steps(0.05f));
    auto b = runner->startRoutine(runner->Steps(0.05f));
    runner->stopRoutine(a);
    frames(5);
    EXPECT_EQ(runner->trace.size(), 4u);  // two begins, then only b's two steps
    runner->stopRoutine(a);
    runner->stopRoutine(b);
    runner->stopAllRoutines();

    runner->trace.clear();
    // "a" is written within the start call and "b" in frame 1; the other two frames add nothing.
    runner->startRoutine(runner->StopsItself());
    frames(3);
    EXPECT_EQ(runner->trace, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutinesAndAnErrorEndsOnlyThatRoutine) {
    LogCapture log;
    runner->startRoutine(runner->Throws());
    runner->startRoutine(runner->Steps(0.05f));
    frames(1);
    EXPECT_TRUE(log.contains("boom"));
    // After one frame the thrower is gone, while Steps has waited only 0.02 s of its 0.05 s and is
    // the one left.
    EXPECT_EQ(world.routineCount(), 1u);
    world.destroy(&runner->entity());
    frames(5);
    EXPECT_EQ(world.routineCount(), 0u);
}
