// The autoplay's station solvers win each kind of station by watching it and
// tapping the screen alone: the button order as the hint lights it, the turning
// pieces and the sliding keys each as it lights; a forced exit is no win.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "autoplay/ButtonStationSolver.h"
#include "autoplay/RotationStationSolver.h"
#include "autoplay/SpringStationSolver.h"
#include "autoplay/Thumb.h"
#include "puzzles/BTControllor.h"
#include "puzzles/PropRotationCon.h"
#include "puzzles/PropSpringCon.h"
#include "puzzles/StationWorld.h"

namespace {

// The solver's hands in the fixture: a frame is one world step; the run ends
// after `limit` frames.
class FixturePlay : public StationPlay {
  public:
    FixturePlay(engine::World& world, int limit) : world_(world), thumb_(world), limit_(limit) {}
    bool frame() override {
        world_.step(1.0f / 60);
        if (onFrame) onFrame(frames_);
        return ++frames_ < limit_;
    }
    std::function<void(int)> onFrame;
    Thumb& thumb() override { return thumb_; }
    engine::World& world() override { return world_; }
    int frames() const { return frames_; }

  private:
    engine::World& world_;
    Thumb thumb_;
    int limit_;
    int frames_ = 0;
};

class StationSolverTest : public StationWorld {
  protected:
    void SetUp() override {
        StationWorld::SetUp();
        gm->GameType = E_GameType::Starting;
        UIManager::GetInstance().ShowPanel("JoyStickPanel", E_UI_Layer::JoyCanvas);
        frames(2);
    }
    std::unique_ptr<StationSolver> solverFor(const std::string& name) {
        engine::Entity* e = world.find(name);
        if (auto* s = e->getComponent<BTControllor>()) return std::make_unique<ButtonStationSolver>(*s);
        if (auto* s = e->getComponent<PropRotationCon>())
            return std::make_unique<RotationStationSolver>(*s);
        return std::make_unique<SpringStationSolver>(*e->getComponent<PropSpringCon>());
    }
    PuzzleStation* station(const std::string& name) {
        for (PuzzleStation* s : world.findObjectsOfType<PuzzleStation>())
            if (s->entity().name() == name) return s;
        return nullptr;
    }
};

}  // namespace

TEST_F(StationSolverTest, WinsEachKindAndHandsTheJoystickBack) {
    for (const char* name : {"Buttons", "Rotation", "Spring"}) {
        SCOPED_TRACE(name);
        enter(name);
        FixturePlay play(world, 60 * 30);
        auto solver = solverFor(name);
        EXPECT_TRUE(solver->solve(play));
        EXPECT_TRUE(station(name)->alreadySuccess);
        EXPECT_TRUE(shown("JoyStickPanel"));
        // The door's leaf 0 slides out to the station's MoveRightX.
        const std::string door = station(name)->Door->name();
        run(3);
        EXPECT_NEAR(localX(door + "/LeafRight"), station(name)->MoveRightX, 0.05f);
        walkAway();
    }
}

TEST_F(StationSolverTest, AForcedExitIsNoWin) {
    // The exit button goes at an exit as at a win; the joystick tells them apart.
    enter("Spring");
    FixturePlay play(world, 60 * 30);
    play.onFrame = [](int frame) {
        if (frame == 10) GameManager::LeavePuzzle();  // before the first key lights
    };
    EXPECT_FALSE(solverFor("Spring")->solve(play));
    EXPECT_FALSE(station("Spring")->alreadySuccess);
    EXPECT_LT(play.frames(), 60 * 5);
}

TEST_F(StationSolverTest, AButtonStationIsWonAfterAnEarlierExit) {
    // One button down from an earlier visit: the order goes on from there.
    enter("Buttons");
    tap(screenPointOf("Buttons/" + world.find("Buttons")->getComponent<BTControllor>()->BtObj[0]->name()));
    run(0.2);
    gm->LeavePuzzle();
    frames(2);
    walkAway();
    enter("Buttons");
    FixturePlay play(world, 60 * 30);
    EXPECT_TRUE(solverFor("Buttons")->solve(play));
    EXPECT_TRUE(station("Buttons")->alreadySuccess);
}
