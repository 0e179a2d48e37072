// The spring-key station: the current key slides between 0 and 0.16 under its
// hint; a press while it is out holds it at its start, a press while it is lit
// counts it; the third key wins; leaving puts every key back.
#include <gtest/gtest.h>

#include "puzzles/PropSpringCon.h"
#include "puzzles/PropSpringKey.h"
#include "puzzles/StationWorld.h"

using namespace engine;

namespace {

class SpringStationTest : public StationWorld {
  protected:
    PropSpringCon* station() { return world.find("Spring")->getComponent<PropSpringCon>(); }
    PropSpringKey* key(int n) {
        return world.find("Spring/Key" + std::to_string(n))->getComponent<PropSpringKey>();
    }
    float z(int n) { return world.find("Spring/Key" + std::to_string(n))->transform().localPosition().z; }
    // Waits for the key to light, then presses and lets go.
    void count(int n) {
        for (int i = 0; i < 240 && !key(n)->isSuccess; ++i) frame();
        ASSERT_TRUE(key(n)->isSuccess) << "key " << n << " never reached its zone";
        tap(worldPoint());
    }
};

}  // namespace

TEST_F(SpringStationTest, TheCurrentKeySlidesToAndFroUnderItsHint) {
    enter("Spring");
    EXPECT_TRUE(world.find("Spring/Key1/Tip")->activeSelf());
    EXPECT_FALSE(world.find("Spring/Key2/Tip")->activeSelf());
    float lo = 1, hi = -1;
    for (int i = 0; i < 180; ++i) {
        frame();
        lo = std::min(lo, z(1));
        hi = std::max(hi, z(1));
    }
    EXPECT_NEAR(lo, 0, 0.01f);
    EXPECT_NEAR(hi, 0.16f, 0.01f);
    EXPECT_FLOAT_EQ(z(2), 0);
}

TEST_F(SpringStationTest, HoldingWhileTheKeyIsOutKeepsItAtItsStart) {
    enter("Spring");
    frames(5);
    ASSERT_FALSE(key(1)->isSuccess);
    world.input().queuePointer({PointerPhase::Down, worldPoint()});
    for (int i = 0; i < 40; ++i) {
        frame();
        EXPECT_NEAR(z(1), 0, 0.01f);
    }
    world.input().queuePointer({PointerPhase::Up, worldPoint()});
    frames(20);
    EXPECT_GT(z(1), 0.05f);
    EXPECT_EQ(station()->PropSpringSuNumber, 0);
}

TEST_F(SpringStationTest, ThreeLitPressesWinAndLeavingBeforeThatPutsTheKeysBack) {
    enter("Spring");
    count(1);
    EXPECT_EQ(station()->PropSpringSuNumber, 1);
    EXPECT_EQ(haptics.successes, 1);
    EXPECT_TRUE(world.find("Spring/Key2/Tip")->activeSelf());
    frames(10);
    EXPECT_GT(z(2), 0.01f);  // the next key slides

    GameManager::LeavePuzzle();
    frame();
    EXPECT_EQ(station()->PropSpringSuNumber, 0);
    for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(z(n), 0) << n;
    EXPECT_EQ(camera->cullingMask, kCameraMask);

    walkAway();
    enter("Spring");
    for (int n = 1; n <= 3; ++n) count(n);
    EXPECT_EQ(station()->PropSpringSuNumber, 3);
    EXPECT_FALSE(shown("ExitPanel"));
    EXPECT_FALSE(world.find("Spring")->getComponent<BoxCollider>()->enabled());
    run(1.1);
    EXPECT_EQ(StationWorld::count(sounds, "Music/Sound/door2"), 1);
    run(3);
    EXPECT_FALSE(gm->IsTriggetProp);
    EXPECT_TRUE(shown("JoyStickPanel"));
    EXPECT_EQ(StationWorld::count(sounds, "Music/Sound/door2"), 1);
    EXPECT_GT(localX("SpringDoor/LeafRight"), 1.0f);
}
