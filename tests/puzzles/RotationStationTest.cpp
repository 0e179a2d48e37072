// The rotation station: only the current piece turns; a tap with the marker out
// pauses and resumes it, with the marker in locks it (once, however quick the
// taps); the third lock wins; leaving keeps the locked pieces; exits do not pile up.
#include <gtest/gtest.h>

#include "engine/math/Quat.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "puzzles/PropRotationCon.h"
#include "puzzles/SpRotation.h"
#include "puzzles/StationWorld.h"
#include "ui/ExitPanel.h"

using namespace engine;

namespace {

// Drives the shipped rotation station through pointer taps, with StationWorld supplying the scene,
// the frame stepping and the recorded sounds and panels. Tests enter the station, place a piece's
// marker with turnTo, tap the world and then read the station's counter and the piece's flags.
// Pieces are numbered from 1 and lock in that order, so lock(2) needs piece 1 locked first.
class RotationStationTest : public StationWorld {
  protected:
    PropRotationCon* station() { return world.find("Rotation")->getComponent<PropRotationCon>(); }
    SpRotation* piece(int n) {
        return world.find("Rotation/Piece" + std::to_string(n))->getComponent<SpRotation>();
    }
    float yaw(int n) { return world.find("Rotation/Piece" + std::to_string(n))->transform().localEulerAngles().y; }
    // Turns a piece so that its marker lies in (or opposite) its zone.
    void turnTo(int n, float degrees) {
        // Sets the angle outright, then lets two frames pass so that isSuccess is worked out from
        // the new angle. A piece that is not paused goes on turning during those frames.
        world.find("Rotation/Piece" + std::to_string(n))
            ->transform()
            .setLocalRotation(Quat::euler(0, degrees, 0));
        frames(2);
    }
    void tapWorld() { tap(worldPoint()); }
    void lock(int n) {
        turnTo(n, 0);
        // A failed ASSERT here returns from lock only; the calling test carries on.
        ASSERT_TRUE(piece(n)->isSuccess) << "piece " << n << "'s marker is not in its zone";
        tapWorld();
        run(0.1);
    }
};

}  // namespace

TEST_F(RotationStationTest, OnlyTheCurrentPieceTurnsAndATapOutsideTheZonePausesIt) {
    const float before2 = yaw(2), before1 = yaw(1);
    run(0.5);
    EXPECT_FLOAT_EQ(yaw(1), before1);  // nobody at the station
    enter("Rotation");
    // 120 degrees puts the marker outside the zone, so the tap below pauses the piece instead of
    // locking it.
    turnTo(1, 120);
    EXPECT_FALSE(piece(1)->isSuccess);
    const float a = yaw(1);
    run(0.5);
    EXPECT_NE(yaw(1), a);
    EXPECT_FLOAT_EQ(yaw(2), before2);
    tapWorld();
    EXPECT_TRUE(piece(1)->isClick);
    const float paused = yaw(1);
    run(0.5);
    EXPECT_FLOAT_EQ(yaw(1), paused);
    tapWorld();
    EXPECT_FALSE(piece(1)->isClick);
    run(0.2);
    EXPECT_NE(yaw(1), paused);
    EXPECT_EQ(station()->SuccessNumber, 0);

    // Paused with its marker in the zone, the next tap locks it.
    tapWorld();
    ASSERT_TRUE(piece(1)->isClick);
    // The paused piece stays where it is put, yet isSuccess still follows its angle.
    turnTo(1, 0);
    ASSERT_TRUE(piece(1)->isSuccess);
    tapWorld();
    run(0.1);
    EXPECT_EQ(station()->SuccessNumber, 1);
    EXPECT_FALSE(piece(1)->isClick);
}

TEST_F(RotationStationTest, QuickTapsOnALitMarkerLockOnePieceAndThreeLocksWin) {
    enter("Rotation");
    turnTo(1, 0);
    ASSERT_TRUE(piece(1)->isSuccess);
    tapWorld();  // two taps within 0.05 s: down, up, down
    // tapWorld takes two frames and this press a third: 3/60 = 0.05 s. The second press thus lands
    // before the 0.1 s that lock() allows for a lock to settle.
    world.input().queuePointer({PointerPhase::Down, worldPoint()});
    frame();
    world.input().queuePointer({PointerPhase::Up, worldPoint()});
    run(0.2);
    EXPECT_EQ(station()->SuccessNumber, 1) << "a second tap skipped a piece";
    EXPECT_EQ(count(sounds, "Music/Sound/插槽"), 1);
    EXPECT_EQ(haptics.successes, 1);
    // Compares material pointers, so the marker must draw the station's own successMat and not a
    // lookalike.
    EXPECT_EQ(drawn("Rotation/Piece1/Marker"), station()->successMat.get());

    lock(2);
    EXPECT_TRUE(shown("ExitPanel"));
    lock(3);
    EXPECT_EQ(station()->SuccessNumber, 3);
    EXPECT_FALSE(shown("ExitPanel"));
    EXPECT_FALSE(station()->isTrigger);
    EXPECT_EQ(camera->cullingMask, kCameraMask);
    run(1.2);
    EXPECT_EQ(count(sounds, "Music/Sound/door2"), 1);
    run(4);
    EXPECT_EQ(count(sounds, "Music/Sound/door2"), 1);
    EXPECT_FALSE(gm->IsTriggetProp);
    // The counter read 3 just after the last lock; by now, about five seconds on, the station has
    // set it back to 0.
    EXPECT_EQ(station()->SuccessNumber, 0);
    EXPECT_FALSE(world.find("Rotation")->getComponent<BoxCollider>()->enabled());
}

TEST_F(RotationStationTest, LeavingKeepsTheLockedPieceAndReEntryTurnsTheNext) {
    enter("Rotation");
    lock(1);
    turnTo(2, 200);
    tapWorld();  // paused
    ASSERT_TRUE(piece(2)->isClick);
    GameManager::LeavePuzzle();
    frame();
    // Leaving also clears the pause, otherwise piece 2 would stand still on re-entry.
    EXPECT_FALSE(piece(2)->isClick);
    EXPECT_EQ(station()->SuccessNumber, 1);
    EXPECT_EQ(camera->cullingMask, kCameraMask);
    walkAway();
    enter("Rotation");
    const float a = yaw(2), locked = yaw(1);
    run(0.3);
    EXPECT_NE(yaw(2), a);
    EXPECT_FLOAT_EQ(yaw(1), locked);
    EXPECT_EQ(drawn("Rotation/Piece1/Marker"), station()->successMat.get());
}

TEST_F(RotationStationTest, AfterFiveEntriesOneExitRunsOnce) {
    for (int i = 0; i < 5; ++i) {
        enter("Rotation");
        GameManager::LeavePuzzle();
        frame();
        walkAway();
    }
    enter("Rotation");
    // Counted after the sixth entry, so only the last exit is measured. Exit handlers left over
    // from the five earlier visits would show the joystick more than once.
    const int before = count(panels, "JoyStickPanel shown");
    GameManager::LeavePuzzle();
    frame();
    EXPECT_EQ(count(panels, "JoyStickPanel shown") - before, 1);
}

TEST_F(RotationStationTest, ATapOnTheExitButtonIsNoTapOnThePieces) {
    enter("Rotation");
    // With the marker in its zone, a tap that leaked through the button to the world would lock
    // piece 1 and make the counter 1.
    turnTo(1, 0);
    ASSERT_TRUE(piece(1)->isSuccess);
    auto* exitPanel = UIManager::GetInstance().GetPanel<ExitPanel>("ExitPanel");
    ASSERT_TRUE(exitPanel && exitPanel->ExitButton);
    const Rect exitButton =
        ui::RectTransform::of(exitPanel->ExitButton->entity())->screenRect();
    tap(exitButton.center());
    run(0.2);
    EXPECT_EQ(station()->SuccessNumber, 0);
    EXPECT_FALSE(station()->isTrigger);
}
