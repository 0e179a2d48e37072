// The button station: the order hint, presses counted in order, a wrong press's
// reset, the win, one door step and one restore, leaving and coming back, and a
// tap on the world reaching a button through the camera's ray.
#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "framework/ConstDefine.h"
#include "framework/EventCenter.h"
#include "puzzles/BTControllor.h"
#include "puzzles/EventClick.h"
#include "puzzles/StationWorld.h"

using namespace engine;

namespace {

class ButtonStationTest : public StationWorld {
  protected:
    BTControllor* station() { return world.find("Buttons")->getComponent<BTControllor>(); }
    EventClick* button(int number) {
        return world.find("Buttons/Button" + std::to_string(number))->getComponent<EventClick>();
    }
    void press(int number) {
        button(number)->Press();
        frame();
    }
    const std::string click = "Music/Sound/插槽";
};

}  // namespace

TEST_F(ButtonStationTest, EntryHandsTheScreenToTheStationAndTheHintLightsTheOrder) {
    BTControllor& s = *station();
    ASSERT_EQ(s.BtObj.size(), 4u);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(s.BtObj[size_t(n - 1)].get(), &button(n)->entity());
    EXPECT_TRUE(date->hasDoor(world.find("ButtonDoor")));
    EXPECT_FALSE(date->hasDoor(world.find("SpringDoor")));  // tagged "EndDoor"

    enter("Buttons");
    EXPECT_TRUE(s.isTrigger);
    EXPECT_TRUE(gm->IsTriggetProp);
    EXPECT_FALSE(gm->AlreadySuccess);
    EXPECT_TRUE(shown("PuzzleTipPanel"));
    EXPECT_TRUE(shown("ExitPanel"));
    EXPECT_EQ(camera->cullingMask, kCameraMask & ~64);
    EXPECT_FALSE(CameraController::Instance->fllowObject);

    // Lit one after the other in the order 1 to 4, from 1.5 s after entry, each
    // for 0.5 s with 1 s between.
    const Material* tip = s.TipMaterial.get();
    auto lit = [&] {
        int which = 0;
        for (int n = 1; n <= 4; ++n)
            if (drawn("Buttons/Button" + std::to_string(n)) == tip) which = which ? -1 : n;
        return which;
    };
    run(1.3);
    EXPECT_EQ(lit(), 0);
    std::vector<int> order;
    for (int i = 0; i < 60 * 7; ++i) {
        frame();
        if (int n = lit(); n > 0 && (order.empty() || order.back() != n)) order.push_back(n);
        ASSERT_GE(lit(), 0) << "two buttons lit at once";
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(lit(), 0);
}

TEST_F(ButtonStationTest, PressedInOrderTheDoorOpensOnceAndControlComesBackOnce) {
    enter("Buttons");
    const int joystickShown = count(panels, "JoyStickPanel shown");
    for (int n = 1; n <= 4; ++n) press(n);
    BTControllor& s = *station();
    EXPECT_EQ(count(sounds, click), 4);
    EXPECT_TRUE(s.isSuccess);
    EXPECT_TRUE(s.alreadySuccess);
    EXPECT_FALSE(shown("ExitPanel"));
    EXPECT_EQ(camera->cullingMask, kCameraMask);  // the camera's own mask, not "everything"

    run(0.9);
    EXPECT_FLOAT_EQ(localX("ButtonDoor/LeafRight"), 0.6f);  // not yet
    run(0.2);
    EXPECT_GT(localX("ButtonDoor/LeafRight"), 0.6f);
    EXPECT_LT(localX("ButtonDoor/LeafLeft"), -0.6f);
    EXPECT_FALSE(world.find("Buttons")->getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(gm->IsTriggetProp);
    run(2.1);
    EXPECT_FALSE(gm->IsTriggetProp);
    EXPECT_FALSE(s.isTrigger);
    EXPECT_TRUE(date->DisDoors.front().second);
    run(3);
    EXPECT_EQ(count(panels, "JoyStickPanel shown") - joystickShown, 1) << "one restore per win";
    EXPECT_NEAR(localX("ButtonDoor/LeafRight"), 1.8f, 1e-3f);
    EXPECT_NEAR(localX("ButtonDoor/LeafLeft"), -1.8f, 1e-3f);
    EXPECT_TRUE(CameraController::Instance->fllowObject);  // following the player again
    EXPECT_EQ(count(sounds, "Music/Sound/door2"), 0);      // the button door is silent
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(button(n)->isClick) << "buttons stay down";

    // Won for good: neither the exit event nor walking in again takes the screen.
    walkAway();
    enter("Buttons");
    EventCenter::GetInstance().EventTrigger(ConstDefine::Listener::BtExit);
    EXPECT_FALSE(s.isTrigger);
    EXPECT_FALSE(gm->IsTriggetProp);
}

TEST_F(ButtonStationTest, AWrongPressLiftsEveryButtonHalfASecondLater) {
    enter("Buttons");
    const float rest = localY("Buttons/Button2");
    press(1);
    press(3);
    EXPECT_EQ(count(sounds, click), 1);
    run(0.35);
    EXPECT_TRUE(button(1)->isClick);
    EXPECT_LT(localY("Buttons/Button3"), rest - 0.015f);
    run(0.3);
    EXPECT_EQ(station()->listNumber, 0);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(button(n)->isClick);
    run(0.15);
    EXPECT_FLOAT_EQ(localY("Buttons/Button3"), rest);
    EXPECT_FLOAT_EQ(localY("Buttons/Button1"), rest);
    for (int n = 1; n <= 4; ++n) press(n);
    EXPECT_TRUE(station()->alreadySuccess);
}

// Presses within half a second of a wrong one are not undone by its reset: the
// reset comes first, the presses then count from 1, and the door opens.
TEST_F(ButtonStationTest, QuickPressesAfterAWrongOneStillOpenTheDoor) {
    enter("Buttons");
    press(2);
    for (int n = 1; n <= 4; ++n) press(n);
    BTControllor& s = *station();
    EXPECT_TRUE(s.isSuccess);
    EXPECT_EQ(s.listNumber, 4);
    EXPECT_FALSE(s.resetPending());
    run(3.5);
    EXPECT_GT(localX("ButtonDoor/LeafRight"), 1.0f);
    EXPECT_FALSE(gm->IsTriggetProp);
    EXPECT_TRUE(shown("JoyStickPanel"));
}

TEST_F(ButtonStationTest, LeavingKeepsThePressedButtonsAndTheOrderGoesOnOnReturn) {
    enter("Buttons");
    press(1);
    run(2.6);  // the hint is on its second button
    GameManager::LeavePuzzle();
    frame();
    BTControllor& s = *station();
    EXPECT_FALSE(s.isTrigger);
    EXPECT_FALSE(gm->IsTriggetProp);
    EXPECT_TRUE(gm->AlreadySuccess);
    EXPECT_EQ(camera->cullingMask, kCameraMask);
    EXPECT_EQ(s.listNumber, 1);
    EXPECT_TRUE(button(1)->isClick);
    EXPECT_FALSE(shown("ExitPanel"));
    EXPECT_TRUE(shown("JoyStickPanel"));
    EXPECT_TRUE(date->DisDoors.front().second);
    for (int n = 1; n <= 4; ++n)  // the hint stopped half way lights nothing
        EXPECT_NE(drawn("Buttons/Button" + std::to_string(n)), s.TipMaterial.get()) << n;
    // A button of a station the player is not at does nothing.
    press(2);
    EXPECT_EQ(s.listNumber, 1);
    EXPECT_FALSE(button(2)->isClick);

    walkAway();
    enter("Buttons");
    press(2);
    EXPECT_EQ(s.listNumber, 2);
    EXPECT_EQ(count(sounds, click), 2);
    press(3);
    press(4);
    EXPECT_TRUE(s.alreadySuccess);
}

TEST_F(ButtonStationTest, AnotherStationsExitLeavesTheButtonStationAsItIs) {
    enter("Rotation");
    GameManager::LeavePuzzle();
    frame();
    EXPECT_EQ(station()->listNumber, 0);
    walkAway();
    enter("Buttons");
    press(1);
    EXPECT_EQ(count(sounds, click), 1);
    EXPECT_EQ(station()->listNumber, 1);
}

// Each station hears its own buttons: a press on another station's button, or
// the hub's plain "listNumber", is no press on the station in use.
TEST_F(ButtonStationTest, AButtonCountsOnlyForItsOwnStation) {
    enter("Buttons");
    world.find("OtherButtons/Button1")->getComponent<EventClick>()->Press();
    EventCenter::GetInstance().EventTrigger(ConstDefine::Listener::listNumber);
    frames(3);
    EXPECT_EQ(station()->listNumber, 0);
    EXPECT_EQ(world.find("OtherButtons")->getComponent<BTControllor>()->listNumber, 0);
    press(1);
    EXPECT_EQ(station()->listNumber, 1);
    EXPECT_NE(station()->stepEvent(),
              world.find("OtherButtons")->getComponent<BTControllor>()->stepEvent());
}

TEST_F(ButtonStationTest, AMinuteAtTheStationStartsNoNewTweens) {
    enter("Buttons");
    run(8);
    const int settled = liveTweens();
    run(60);
    EXPECT_LE(liveTweens(), settled);
    press(2);
    run(1);
    EXPECT_LE(liveTweens(), settled);
}

TEST_F(ButtonStationTest, ATapOnAButtonOnScreenPressesItAndAWorldTapElsewhereDoesNot) {
    enter("Buttons");
    run(5.5);  // the camera has reached the puzzle view
    tap({60, 1800});                        // the ground beside the console
    EXPECT_FALSE(shown("PuzzleTipPanel"));  // the first tap puts the hint away
    EXPECT_EQ(station()->listNumber, 0);
    tap(screenPointOf("Buttons/Button1"));
    EXPECT_TRUE(button(1)->isClick);
    EXPECT_EQ(station()->listNumber, 1);
    frames(3);
    EXPECT_EQ(count(sounds, click), 1);
}

// A station missing its scene data says what is missing, once each, by name.
TEST(StationData, AStationWithoutItsDoorViewOrButtonsSaysSo) {
    LogCapture log;
    World world;
    Entity* bare = world.createEntity("Bare");
    bare->addComponent<BTControllor>();
    for (int i = 0; i < 5; ++i) world.step(1.0f / 60);
    EXPECT_EQ(log.count("BTControllor on \"Bare\": the level sets no Door;"), 1);
    EXPECT_EQ(log.count("BTControllor on \"Bare\": the level sets no DoorCameraPos"), 1);
    EXPECT_EQ(log.count("BTControllor on \"Bare\": no framing point"), 1);
    EXPECT_EQ(log.count("BTControllor on \"Bare\": has 0 buttons"), 1);
}
