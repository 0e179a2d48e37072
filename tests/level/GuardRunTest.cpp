// Level2's guard, played headless through the driver: a player who stands in its
// cone is registered, chased and struck until the level is lost, and retries from
// the lose panel; one who crouches in grass turns the chase back to the patrol at
// once, and crouching in the open after leaving the grass hides nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LevelDriver.h"

namespace {

using Point = std::vector<float>;

class GuardRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(run.running());
        run.ask("step 5");
        nlohmann::json screen = run.ask("screen");
        w = screen["w"].get<float>();
        h = screen["h"].get<float>();
        run.ask("tap " + std::to_string(w / 2) + " " + std::to_string(h / 2));  // "tap to play"
        run.ask("step 10");
        ASSERT_EQ(run.get("GameManager", "GameManager", "GameType"), "Starting");
    }

    std::string guardState() { return run.get("Guard", "EnemyAI", "theAiType").get<std::string>(); }
    bool registered() {
        for (const auto& name : run.get("Guard", "FieldOfView", "targetName"))
            if (name == "Player") return true;
        return false;
    }
    // Steps until `done` holds, at most `frames` frames, looking every `every`.
    template <class F>
    bool stepUntil(F done, int frames, int every = 5) {
        for (int i = 0; i < frames; i += every) {
            if (done()) return true;
            run.ask("step " + std::to_string(every));
        }
        return done();
    }
    int hearts() { return run.get("GameManager", "GameDate", "PlayerHP").get<int>(); }
    bool traced(const std::string& kind, const std::string& key, const std::string& value) {
        for (const auto& j : run.trace())
            if (j.value("kind", "") == kind && j.value(key, "") == value) return true;
        return false;
    }

    LevelDriver run{"Level2"};
    float w = 0, h = 0;
};

TEST_F(GuardRun, StandingInTheConeIsSeenChasedStruckAndLostAndTheLevelIsRetried) {
    JoystickWalker walker(run.session(), "Player", w / 2, h * 0.3f, 250);
    // Out onto the guard's terrace, between its two fruit, and stand there with
    // the thumb down (a lifted thumb would crouch).
    ASSERT_TRUE(walker.walkTo({0, 0, 16.6f}, 0.3f));
    walker.hold();
    ASSERT_TRUE(stepUntil([&] { return registered(); }, 60 * 60))
        << "the guard never saw the player";
    EXPECT_TRUE(run.ask("find Guard/Tip")["activeSelf"].get<bool>());
    run.ask("step 2");
    EXPECT_TRUE(traced("sound", "name", "Music/Sound/findPlayer"));
    EXPECT_NE(guardState(), "Normal");

    // It closes in and strikes; each accepted hit costs a heart on the coin's zero.
    const int before = hearts();
    ASSERT_TRUE(stepUntil([&] { return guardState() == "Attack"; }, 60 * 10));
    ASSERT_TRUE(stepUntil([&] { return hearts() < before; }, 60 * 20)) << "no strike took a heart";
    EXPECT_FALSE(run.ask("find Heart3")["activeSelf"].get<bool>());  // a heart fell on screen
    ASSERT_TRUE(stepUntil(
        [&] { return run.get("GameManager", "GameManager", "GameType") == "Lose"; }, 60 * 40));
    for (const char* heart : {"Heart1", "Heart2", "Heart3"})
        EXPECT_FALSE(run.ask(std::string("find ") + heart)["activeSelf"].get<bool>()) << heart;
    run.ask("step 30");
    EXPECT_EQ(guardState(), "Dance");
    EXPECT_TRUE(traced("sound", "name", "Music/Sound/dead"));

    // The lose panel counts down, then offers the retry.
    ASSERT_TRUE(run.ask("until active ReButton 600").value("found", false));
    walker.release();
    nlohmann::json r = run.ask("rect ReButton");
    run.ask("tap " + std::to_string(r["x"].get<float>() + r["w"].get<float>() / 2) + " " +
            std::to_string(r["y"].get<float>() + r["h"].get<float>() / 2));
    // The level again, from its tutorial, with full health and an unknowing guard.
    ASSERT_TRUE(run.ask("until active TapToPlayBtn 300").value("found", false));
    run.ask("step 5");
    EXPECT_NE(run.get("GameManager", "GameManager", "GameType"), "Lose");
    EXPECT_EQ(hearts(), 3);
    EXPECT_TRUE(run.ask("find Heart3")["activeSelf"].get<bool>());
    EXPECT_TRUE(run.get("Guard", "FieldOfView", "targetName").empty());
    EXPECT_EQ(guardState(), "Normal");
    int loads = 0;
    for (const auto& j : run.trace())
        if (j.value("kind", "") == "scene" && j.value("name", "") == "Level2") ++loads;
    EXPECT_GE(loads, 2);
    int losePanels = 0;
    for (const auto& j : run.trace())
        if (j.value("kind", "") == "panel" && j.value("name", "") == "LosePanel" &&
            j.value("shown", false))
            ++losePanels;
    EXPECT_EQ(losePanels, 1);  // one defeat, one lose panel
}

TEST_F(GuardRun, CrouchingInGrassEndsTheChaseAtOnceButCrouchingInTheOpenDoesNot) {
    JoystickWalker walker(run.session(), "Player", w / 2, h * 0.3f, 250);
    // Stand in the tuft between the guard's fruit until it sees the player.
    ASSERT_TRUE(walker.walkTo({1, 0, 16.2f}, 0.3f));
    walker.hold();
    ASSERT_TRUE(run.get("Player", "PlayerControllor", "InGrass").get<bool>());
    ASSERT_TRUE(stepUntil([&] { return registered() && guardState() != "Normal"; }, 60 * 60));

    walker.release();  // the crouch follows the lifted thumb
    ASSERT_TRUE(stepUntil([&] { return guardState() == "Normal"; }, 30, 1));
    EXPECT_TRUE(registered());  // still known, no longer chased
    run.ask("step 60");
    EXPECT_EQ(guardState(), "Normal");
    EXPECT_EQ(hearts(), 3);

    // Out of the grass into the open, then crouch there: the chase goes on.
    ASSERT_TRUE(walker.walkTo({1, 0, 13.8f}, 0.3f));
    walker.hold();
    ASSERT_FALSE(run.get("Player", "PlayerControllor", "InGrass").get<bool>());
    walker.release();
    run.ask("step 30");
    EXPECT_TRUE(registered());
    EXPECT_NE(guardState(), "Normal");
}

}  // namespace
