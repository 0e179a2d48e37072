// The start and tutorial panels: how each starts play, the level 2 crouch hint,
// and the logo panel's hand-over to the start panel.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "flow/GameLevelSave.h"
#include "support/FlowWorld.h"
#include "ui/StartPanel.h"
#include "ui/TeachPanel.h"

using namespace engine;

namespace {

// Each test loads a level, runs some frames so its panels can open, and then clicks and steps time
// by hand, so the moments checked are fixed by the test and not by a real clock.
class TeachPanelTest : public FlowWorld {
  protected:
    TeachPanel& teach() {
        auto* p = panel<TeachPanel>("TeachPanel");
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // Two frames follow the change so that code which looks at the player once a frame has seen
    // it. A call therefore uses up 2/60 s, which the timing in the Level2 test subtracts.
    void crouch(bool down) {
        PlayerControllor::Instance->HideMyself(down);
        frames(2);
    }
    // In Level1 and Level2 this runs straight after the click with no frame between, so a start
    // that took effect a frame later would fail.
    void expectPlayStarted() {
        EXPECT_EQ(gm().GameType, E_GameType::Starting);
        EXPECT_TRUE(gm().IsloadingEnd);
        EXPECT_TRUE(world.find("Indicator")->activeSelf());
        EXPECT_TRUE(world.find("Task")->activeSelf());
    }
};

}  // namespace

TEST_F(TeachPanelTest, InLevel1TheHintStartsPlayAndClosesThePanelAtOnce) {
    load("Level1");
    frames(3);
    TeachPanel& p = teach();
    EXPECT_TRUE(active(p.teach1Button.get()));
    EXPECT_FALSE(active(p.teach2Button.get()));
    EXPECT_FALSE(active(p.tapToPlayButton.get()));
    EXPECT_EQ(log.count("TeachPanel start"), 1);

    p.teach1Button->click();
    EXPECT_FALSE(shown("TeachPanel")) << "closed in the same frame";
    expectPlayStarted();
    // Three seconds is past the 2.5 s after which Level2 brings its crouch hint, so a hint
    // scheduled here by mistake would have shown by now.
    run(3.0);
    EXPECT_FALSE(p.teach2Button->entity().activeSelf()) << "no crouch hint in Level1";
    EXPECT_FALSE(p.teach2);
    EXPECT_TRUE(shown("JoyStickPanel"));
}

TEST_F(TeachPanelTest, InLevel2TheCrouchHintComesAfter2Point5SecondsAndACrouchThenClosesIt) {
    load("Level2");
    frames(3);
    TeachPanel& p = teach();
    ASSERT_TRUE(active(p.tapToPlayButton.get()));
    EXPECT_FALSE(active(p.teach1Button.get()));

    p.tapToPlayButton->click();
    expectPlayStarted();
    EXPECT_TRUE(shown("TeachPanel")) << "stays while the level starts";
    EXPECT_FALSE(active(p.tapToPlayButton.get()));
    frames(3);
    EXPECT_TRUE(shown("JoyStickPanel"));

    run(1.0);
    crouch(true);  // before the hint: does not count
    crouch(false);
    // The two crouch calls took four frames, about 0.07 s, so this ends 2.4 s after the joystick
    // check. With the three frames after the click that is 2.45 s since the click, and the next
    // 0.15 s leads to 2.6 s, past the mark.
    run(2.4 - 1.0 - 4.0 / 60);
    EXPECT_FALSE(active(p.teach2Button.get())) << "never before 2.5 s";
    run(0.15);
    EXPECT_TRUE(active(p.teach2Button.get()));
    EXPECT_TRUE(p.teach2);
    run(1.0);
    EXPECT_TRUE(shown("TeachPanel")) << "waits for the crouch";

    crouch(true);
    EXPECT_FALSE(p.teach2) << "cleared first, so one closing runs";
    // Closing takes time: counting the two frames inside crouch, the panel still shows 0.53 s
    // after the crouch and is gone at 0.68 s.
    run(0.5);
    EXPECT_TRUE(shown("TeachPanel"));
    run(0.15);
    EXPECT_FALSE(shown("TeachPanel"));
}

TEST_F(TeachPanelTest, AnOpenCrouchHintClosesWhenTheLevelEndsWithoutACrouch) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        load("Level2");
        frames(3);
        teach().tapToPlayButton->click();
        run(3.0);
        ASSERT_TRUE(active(teach().teach2Button.get()));  // the hint waits for a crouch
        PlayerControllor& player = *PlayerControllor::Instance;
        if (won) {
            // The exit area around the player, as the level's house has it.
            player.entity().addComponent<Rigidbody>()->isKinematic = true;
            player.entity().addComponent<CapsuleCollider>();
            Entity* exit = world.createEntity("Exit");
            exit->setTag("SuccessArea");
            exit->addComponent<BoxCollider>()->isTrigger = true;
        } else {
            for (int i = 0; i < 3; ++i) player.ReduceHp();
        }
        // Three frames are about 0.05 s, so the end of the level closes the panel far sooner than
        // a crouch does.
        frames(3);
        EXPECT_FALSE(shown("TeachPanel"));
    }
    // Shown again for the next attempt, the hint waits for its own 2.5 s.
    load("Level2");
    frames(3);
    EXPECT_TRUE(shown("TeachPanel"));
    // So soon after loading the flag has to be down; one carried over from the earlier attempts
    // would show here.
    EXPECT_FALSE(teach().teach2);
}

TEST_F(TeachPanelTest, ElsewhereTheTutorialChangesNoButtonButStillHidesTheJoystick) {
    load("Level3");
    frames(3);
    StartPanel* start = panel<StartPanel>("StartPanel");
    ASSERT_NE(start, nullptr);
    start->StartButton->click();
    frames(3);
    ASSERT_TRUE(shown("JoyStickPanel"));
    EXPECT_FALSE(shown("StartPanel"));
    expectPlayStarted();

    // Opened by hand once play has begun, in a level where neither the Level1 nor the Level2
    // choice of buttons applies.
    UIManager::GetInstance().ShowPanel<TeachPanel>("TeachPanel", E_UI_Layer::System);
    frames(3);
    TeachPanel& p = teach();
    for (auto* button : {p.teach1Button.get(), p.teach2Button.get(), p.tapToPlayButton.get()})
        EXPECT_TRUE(active(button)) << "as the template has them";
    EXPECT_FALSE(shown("JoyStickPanel"));
    run(0.6);  // past the 0.25 s a pulse would wait before it moves
    EXPECT_EQ(p.tapToPlay->transform().localScale(), (Vec3{1, 1, 1})) << "no pulse started";
    EXPECT_EQ(p.teach1Img->transform().localScale(), (Vec3{1, 1, 1})) << "no pulse started";
}

TEST_F(TeachPanelTest, TheStartButtonPulsesFromAQuarterSecondAfterTheFirstFrameOnce) {
    load("Level3");
    StartPanel* start = nullptr;
    // Single frames, 60 at most, stop at the one where the panel has started, so the times below
    // count from there. Longer steps would overshoot and blur the 0.25 s mark.
    for (int i = 0; i < 60 && !(start && start->started()); ++i) {
        frames(1);
        start = panel<StartPanel>("StartPanel");
    }
    ASSERT_TRUE(start && start->started());
    Transform& face = start->startImg->transform();
    run(0.2);
    EXPECT_EQ(face.localScale(), (Vec3{1, 1, 1}));
    // This makes 0.5 s since the start, so the pulse has had about a quarter of a second to shrink
    // the face.
    run(0.3);
    EXPECT_LT(face.localScale().x, 0.99f);
    UIManager::GetInstance().ShowPanel<StartPanel>("StartPanel", E_UI_Layer::System);
    // Read after the second showing, not before, so that only movement during the next 0.1 s
    // counts.
    float atShow = face.localScale().x;
    run(0.1);  // a restarted pulse would hold still for 0.25 s
    EXPECT_NE(face.localScale().x, atShow) << "a later showing does not restart it";
}

TEST_F(TeachPanelTest, AKeeperShowsTheLogoThenTheStartPanelWithoutLoadingAScene) {
    load("Level4");
    frames(2);
    Entity* keeper = world.createEntity("LevelKeeper");
    keeper->addComponent<GameLevelSave>();
    EXPECT_EQ(GameLevelSave::Instance.get(), keeper->getComponent<GameLevelSave>());
    while (!shown("LogoPanel") && world.time() < 1) frames(1);
    ASSERT_TRUE(shown("LogoPanel"));
    const double shownAt = world.time();
    // Cleared here so that the Start found at the end was set after this point.
    gm().GameType = E_GameType::Null;
    // Runs up to a moment counted from the logo's appearance. Working from that fixed time keeps
    // small errors of the separate runs from adding up.
    auto until = [&](double sinceShown) { run(shownAt + sinceShown - world.time()); };
    // The logo fades in for 2 s, then loading counts as ended; 0.8 s later the
    // start panel takes over.
    until(1.95);
    EXPECT_FALSE(gm().IsloadingEnd);
    until(2.05);
    EXPECT_TRUE(gm().IsloadingEnd);
    // The hand-over is due at 2 + 0.8 = 2.8 s, so the checks at 2.75 s and 2.85 s close in on it
    // from both sides.
    until(2.75);
    EXPECT_TRUE(shown("LogoPanel"));
    EXPECT_EQ(gm().GameType, E_GameType::Null);
    until(2.85);
    EXPECT_FALSE(shown("LogoPanel"));
    EXPECT_EQ(gm().GameType, E_GameType::Start);
    EXPECT_TRUE(shown("StartPanel"));
    world.loadScene("Level5");
    frames(2);
    EXPECT_NE(world.find("LevelKeeper"), nullptr) << "kept across scene loads";
    EXPECT_EQ(world.activeScene().name(), "Level5");
}
