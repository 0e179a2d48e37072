// The player's vault and crawl on open ground with three obstacles: what the
// ray ahead finds, which end of the link is taken, the pose the Routines set
// from the first step to the last, and what is left once a traversal ends or
// could not start.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavLink.h"
#include "engine/physics/Collider.h"
#include "engine/services/Log.h"
#include "player/PlayerControllor.h"
#include "support/SceneWorld.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

class TraversalTest : public SceneWorld {
  protected:
    void SetUp() override {
        useAssets("traversal", {kShippedResources});
        load("Obstacles");
        player = world.find("Player")->getComponent<PlayerControllor>();
        agent = player->entity().getComponent<NavAgent>();
        ASSERT_TRUE(player && agent);
    }

    // Puts the player at `at`, looking along `forward`, and runs one frame (the
    // first also places the agent on the mesh).
    void standAt(Vec3 at, Vec3 forward = Vec3::forward()) {
        player->transform().setPosition(at);
        player->transform().setRotation(Quat::lookRotation(forward));
        frame();
    }
    void frame() { world.step(kFrame); }
    Vec3 position() const { return player->transform().position(); }
    bool linkOn(const char* obstacle) const {
        return world.find(std::string(obstacle) + "/Link")->activeSelf();
    }
    // Frames until the traversal that runs has ended; how many it took.
    int framesUntilDone(int limit = 400) {
        int n = 0;
        while ((player->IsJump() || player->IsCrawling()) && n < limit) {
            frame();
            ++n;
        }
        return n;
    }

    PlayerControllor* player = nullptr;
    NavAgent* agent = nullptr;
};

}  // namespace

TEST_F(TraversalTest, TheRayReachesPointFourAheadOfTheFeetAndNoFarther) {
    // The wall's near face is at z = 1.
    struct Case {
        float gap;
        bool vaults;
    } cases[] = {{0.41f, false}, {0.39f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        load("Obstacles");
        player = world.find("Player")->getComponent<PlayerControllor>();
        agent = player->entity().getComponent<NavAgent>();
        standAt({0, 0, 1 - c.gap});
        EXPECT_EQ(player->IsJump(), c.vaults);
        EXPECT_EQ(player->isJumpAndCrawling, c.vaults);
        EXPECT_EQ(linkOn("LowWall"), c.vaults);
    }
}

TEST_F(TraversalTest, TheVaultGoesToTheFarEndAndLandsExactlyOnIt) {
    standAt({0, 0, 0.7f});
    ASSERT_TRUE(player->IsJump());
    EXPECT_TRUE(player->isJumpAndCrawling);
    EXPECT_FALSE(agent->enabled());
    EXPECT_TRUE(linkOn("LowWall"));

    // In the air: lifted 0.5 above the curve, which runs -0.5 .. 0.3 .. -0.5.
    float highest = 0;
    int frames = 0;
    Vec3 last;
    while (player->IsJump() && frames < 200) {
        last = position();
        highest = std::max(highest, last.y);
        frame();
        if (++frames == 10) EXPECT_EQ(player->Ani->getCurrentClipName(0), "Vault");
    }
    EXPECT_NEAR(highest, 0.8f, 0.02f);
    EXPECT_NEAR(frames * kFrame, PlayerControllor::kVaultTime, 2 * kFrame);
    // The frame before the end is nearly down, and the end is on the link's end
    // point (the wall's centre z 1.2 + 0.9), not half a unit up.
    EXPECT_LT(last.y, 0.05f);
    EXPECT_NEAR(position().x, 0, 1e-4f);
    EXPECT_NEAR(position().y, 0, 1e-3f);
    EXPECT_NEAR(position().z, 2.1f, 1e-3f);
    EXPECT_LT(Vec3::angle(player->transform().forward(), Vec3::forward()), 0.5f);

    EXPECT_FALSE(player->isJumpAndCrawling);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(linkOn("LowWall"));
}

TEST_F(TraversalTest, FromTheFarSideTheVaultGoesBackToTheStartPoint) {
    standAt({0, 0, 1.7f}, Vec3{0, 0, -1});  // 0.3 behind the far face at z 1.4
    ASSERT_TRUE(player->IsJump());
    framesUntilDone();
    EXPECT_NEAR(position().z, 0.3f, 1e-3f);
    EXPECT_LT(Vec3::angle(player->transform().forward(), Vec3{0, 0, -1}), 0.5f);
}

TEST_F(TraversalTest, EqualDistancesGoToTheEndPoint) {
    // Both ends 0.5 from the player: start 0.5 ahead, end 0.5 behind.
    NavLink* link = world.find("LowWall/Link")->getComponent<NavLink>();
    link->start = {0, 0, -0.5f};
    link->end = {0, 0, -1.5f};
    standAt({0, 0, 0.7f});
    ASSERT_TRUE(player->IsJump());
    framesUntilDone();
    EXPECT_NEAR(position().z, -0.3f, 1e-3f);
}

TEST_F(TraversalTest, TheCrawlRunsTwoSecondsInAStraightLineOntoTheEndPoint) {
    standAt({6, 0, 0.7f});
    ASSERT_TRUE(player->IsCrawling());
    EXPECT_FALSE(player->IsJump());
    EXPECT_TRUE(player->isJumpAndCrawling);
    EXPECT_TRUE(player->Ani->getBool("Crawling"));

    // Half way (59 frames after the first step): half of the 1.4 m to the end point, on the ground.
    for (int i = 0; i < 59; ++i) frame();
    EXPECT_NEAR(position().z, 0.7f + 0.7f, 0.02f);
    EXPECT_NEAR(position().y, 0, 1e-4f);
    EXPECT_NEAR(position().x, 6, 1e-4f);

    const int rest = framesUntilDone();
    EXPECT_NEAR((59 + rest) * kFrame, PlayerControllor::kCrawlTime, 2 * kFrame);
    EXPECT_NEAR(position().z, 2.1f, 1e-3f);
    EXPECT_FALSE(player->Ani->getBool("Crawling"));
    EXPECT_FALSE(player->isJumpAndCrawling);
    EXPECT_TRUE(agent->enabled());
    EXPECT_FALSE(linkOn("Bar"));
}

TEST_F(TraversalTest, FacingAnObstacleThatCannotBeTraversedChangesNothing) {
    // An agent that may not take links: no vault, no flag, no link switched on.
    agent->areaMask = 1;
    standAt({0, 0, 0.7f});
    frame();
    EXPECT_FALSE(player->IsJump());
    EXPECT_FALSE(player->isJumpAndCrawling);
    EXPECT_FALSE(linkOn("LowWall"));
    EXPECT_TRUE(agent->enabled());

    // An obstacle without a link: reported once by name, never traversed, and the
    // player can still vault elsewhere afterwards.
    agent->areaMask = 5;
    int reports = 0;
    const int sink = Log::addSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error && line.find("\"Unlinked\"") != std::string::npos) ++reports;
    });
    standAt({-6, 0, 0.7f});
    for (int i = 0; i < 10; ++i) frame();
    Log::removeSink(sink);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(player->IsJump());
    EXPECT_FALSE(player->isJumpAndCrawling);
    EXPECT_LT(Vec3::distance(position(), {-6, 0, 0.7f}), 1e-3f);

    standAt({0, 0, 0.7f});
    EXPECT_TRUE(player->IsJump());
}

TEST_F(TraversalTest, EachRoutineSwitchesOffTheLinkOfTheObstacleItStartedWith) {
    standAt({0, 0, 0.7f});
    ASSERT_TRUE(player->IsJump());
    // Mid-vault the ray meets the bar (its link shown by hand, as a detection would).
    for (int i = 0; i < 10; ++i) frame();
    world.find("Bar/Link")->setActive(true);
    player->_coll = world.find("Bar")->getComponent<Collider>();
    framesUntilDone();
    EXPECT_FALSE(linkOn("LowWall"));
    EXPECT_TRUE(linkOn("Bar"));
}

TEST_F(TraversalTest, AFarSideReachedOnlyOverTheLinkIsWhereTheVaultLands) {
    // The far side is a pen closed on every side: the agent's path there exists
    // only through the link the check has just switched on.
    load("Pen");
    player = world.find("Player")->getComponent<PlayerControllor>();
    agent = player->entity().getComponent<NavAgent>();
    standAt({0, 0, 0.7f});
    ASSERT_TRUE(player->IsJump());
    framesUntilDone();
    EXPECT_NEAR(position().z, 2.1f, 0.05f);
    EXPECT_NEAR(position().x, 0, 0.05f);
}

TEST_F(TraversalTest, AFistLandingDuringAVaultCountsForNothingAndAfterItCountsAgain) {
    Entity* fist = world.find("Fist");
    auto strike = [&] {
        fist->transform().setPosition(position());
        fist->setActive(true);
        frame();
        frame();
        fist->setActive(false);
        frame();
    };
    for (int i = 0; i < 90; ++i) frame();  // past the first cool-down
    standAt({0, 0, 0.7f});
    ASSERT_TRUE(player->IsJump());
    strike();
    EXPECT_EQ(player->gap, 0) << "a hit counted during the vault";
    framesUntilDone();
    strike();
    EXPECT_GT(player->gap, 0);
}
