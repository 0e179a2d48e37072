// The shipped levels run headless through the driver: each one loads cleanly with
// its scene data filled in, every pick-up and the exit can be walked to, and the
// fence really blocks the way home until the house is revealed. Level1 and Level2
// are then played through with the joystick along the navigation paths to the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "level/LevelDriver.h"
#include "support/StealthWalker.h"

namespace {

struct LevelCase {
    const char* scene;
    int coins;
};

void PrintTo(const LevelCase& level, std::ostream* os) {
    *os << level.scene;
}

class ShippedLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ShippedLevel, LoadsCleanlyWithItsDataSetAndEveryTargetReachable) {
    const LevelCase level = GetParam();
    LevelDriver run(level.scene);
    ASSERT_TRUE(run.running());
    ASSERT_EQ(run.ask("step 3")["frame"], 3);

    // The controller's scene references, the HUD and the fruit container.
    for (const char* field :
         {"House", "fence", "endPosArrow", "indicatorPanel", "taskUI", "levelText", "RecuseEndPos"})
        EXPECT_TRUE(run.get("GameManager", "GameManager", field).is_string()) << field;
    EXPECT_TRUE(run.get("GameManager", "FruitAddManager", "dropPos").is_string());
    EXPECT_FLOAT_EQ(run.get("GameManager", "GameDate", "PlayerSpeed").get<float>(), 2.5f);
    EXPECT_EQ(run.get("GameManager", "GameDate", "PlayerTaskCoin"), level.coins);
    EXPECT_EQ(run.ask("with CollectUI").size(), 1u);

    // The player and its volumes.
    nlohmann::json player = run.ask("find Player");
    ASSERT_TRUE(player.is_object());
    EXPECT_EQ(player["tag"], "Player");
    for (const char* c :
         {"PlayerControllor", "AnimationController", "Rigidbody", "CapsuleCollider", "NavAgent"})
        EXPECT_NE(std::find(player["components"].begin(), player["components"].end(), c),
                  player["components"].end())
            << c;
    EXPECT_EQ(run.get("Player", "PlayerControllor", "EndingPos"), "House/EndingPos");
    EXPECT_EQ(run.get("Player", "PlayerControllor", "magnet"), "Player/Magnet");
    EXPECT_EQ(run.get("Player", "PlayerControllor", "box"), "Player/Box");
    EXPECT_EQ(run.ask("tagged PlayerGrassBox").size(), 1u);
    EXPECT_TRUE(run.get("Player", "Rigidbody", "isKinematic").get<bool>());
    EXPECT_EQ(run.get("Player", "NavAgent", "areaMask").get<int>() & 0b101, 0b101);

    // The follow camera keeps its offset from the player: pitched steeply down.
    nlohmann::json cameras = run.ask("tagged MainCamera");
    ASSERT_EQ(cameras.size(), 1u);
    const std::vector<float> at = player["pos"].get<std::vector<float>>();
    const std::vector<float> cam = cameras[0]["pos"].get<std::vector<float>>();
    const float pitch = cameras[0]["euler"][0].get<float>();
    EXPECT_GE(pitch, 50.0f);
    EXPECT_LE(pitch, 60.0f);
    EXPECT_GT(cam[1] - at[1], 5.0f);
    EXPECT_LT(cam[2], at[2]);

    // As many coins as the level asks for, each reachable on foot.
    nlohmann::json coins = run.ask("tagged Coin");
    ASSERT_EQ(int(coins.size()), level.coins);
    for (const auto& coin : coins) {
        const std::vector<float> c = coin["pos"].get<std::vector<float>>();
        auto corners = run.navpath(at, c);
        ASSERT_FALSE(corners.empty()) << coin["path"];
        EXPECT_LT(flatDistance(corners.back(), c), 0.5f) << coin["path"];
    }

    // The fence shuts the way home; once the house is shown the path reaches its door.
    const std::vector<float> ending = run.pos("House/EndingPos");
    ASSERT_EQ(ending.size(), 3u);
    auto blocked = run.navpath(at, ending);
    ASSERT_FALSE(blocked.empty());
    EXPECT_GT(flatDistance(blocked.back(), ending), 2.0f);
    run.ask("call GameManager GameManager ShowTheHouse");
    run.ask("step 2");
    EXPECT_FALSE(run.ask("find Fence")["active"].get<bool>());
    EXPECT_TRUE(run.ask("find House")["active"].get<bool>());
    EXPECT_EQ(run.ask("tagged SuccessArea").size(), 1u);
    auto open = run.navpath(at, ending);
    ASSERT_GE(open.size(), 2u);
    EXPECT_LT(flatDistance(open.back(), ending), 0.5f);

    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel,
                         ::testing::Values(LevelCase{"Level1", 5}, LevelCase{"Level2", 10},
                                           LevelCase{"Level3", 10}),
                         [](const auto& info) { return std::string(info.param.scene); });

class PlayedLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PlayedLevel, IsWonByWalkingOverEveryFruitAndIntoTheHouse) {
    const LevelCase level = GetParam();
    LevelDriver run(level.scene);
    ASSERT_TRUE(run.running());
    run.ask("step 5");
    nlohmann::json screen = run.ask("screen");
    const float w = screen["w"].get<float>(), h = screen["h"].get<float>();

    // The tutorial's card starts the level on a tap.
    run.ask("tap " + std::to_string(w / 2) + " " + std::to_string(h / 2));
    ASSERT_TRUE(run.ask("step 10").is_object());
    ASSERT_EQ(run.get("GameManager", "GameManager", "GameType"), "Starting");

    // Fruit in order of nearness, each walked to along its path. Near a guard the
    // walk goes from grass to grass, waiting crouched until the way is clear.
    std::vector<std::vector<float>> coins;
    for (const auto& coin : run.ask("tagged Coin")) coins.push_back(coin["pos"]);
    ASSERT_EQ(int(coins.size()), level.coins);
    JoystickWalker walker(run.session(), "Player", w / 2, h * 0.3f, 250);
    StealthWalker sneak(run.session(), walker, "Player");
    sneak.survey();
    const std::vector<float> home = run.pos("House/SuccessArea");
    auto nearestTo = [&](const std::vector<float>& at) {
        return std::min_element(coins.begin(), coins.end(), [&](const auto& a, const auto& b) {
            return flatDistance(at, a) < flatDistance(at, b);
        });
    };
    while (!coins.empty()) {
        auto next = nearestTo(run.pos("Player"));
        const std::vector<float> goal = *next;
        coins.erase(next);
        const std::vector<float> after = coins.empty() ? home : *nearestTo(goal);
        ASSERT_TRUE(sneak.visit(goal, 0.25f, sneak.restFor(goal, after)))
            << "stuck on the way to the fruit at " << goal[0] << ", " << goal[2];
        run.ask("step 5");
    }
    EXPECT_EQ(run.get("GameManager", "GameDate", "PlayerCoin"), level.coins);
    EXPECT_TRUE(run.ask("find House")["active"].get<bool>());
    EXPECT_FALSE(run.ask("find Fence")["active"].get<bool>());

    // Home: entering the doorway takes over the walk; the win panel follows.
    sneak.survey();  // the fence has gone
    ASSERT_TRUE(sneak.visit(home, 0.4f, std::nullopt));
    walker.release();
    EXPECT_TRUE(run.get("Player", "PlayerControllor", "isSuccess").get<bool>());
    run.ask("step 200");
    EXPECT_LT(flatDistance(run.pos("Player"), run.pos("House/EndingPos")), 0.5f);
    bool arrived = false, winShown = false;
    for (const auto& j : run.trace()) {
        if (j.value("kind", "") == "log" && j.value("text", "") == "isSuccess") arrived = true;
        if (j.value("kind", "") == "panel" && j.value("name", "") == "WinPanel" &&
            j.value("shown", false))
            winShown = true;
    }
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(winShown);
    // Never registered by a guard, and no tutorial panel left open after the win.
    EXPECT_FALSE(sneak.everRegistered());
    bool found = false;
    bool teachOpen = false;
    for (const auto& j : run.trace()) {
        if (j.value("kind", "") == "sound" && j.value("name", "") == "Music/Sound/findPlayer")
            found = true;
        if (j.value("kind", "") == "panel" && j.value("name", "") == "TeachPanel")
            teachOpen = j.value("shown", false);
    }
    EXPECT_FALSE(found);
    EXPECT_FALSE(teachOpen);
    // The win dance hops: the rig leaves the ground within a beat.
    float highest = 0;
    for (int i = 0; i < 12; ++i) {
        run.ask("step 4");
        highest = std::max(highest, run.pos("Player/Rig")[1]);
    }
    EXPECT_GT(highest, 0.2f);
    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The player's moods, as the controller's parameters drive them: letting go of the
// stick crouches (the rig squashes), pressing again stands up, the last heart lost
// knocks the player over.
TEST(PlayerMoods, CrouchStandAndFallFollowTheControllerParameters) {
    LevelDriver run("Level1");
    ASSERT_TRUE(run.running());
    run.ask("step 5");
    nlohmann::json screen = run.ask("screen");
    const std::string at = std::to_string(screen["w"].get<float>() / 2) + " " +
                           std::to_string(screen["h"].get<float>() / 3);
    run.ask("tap " + at);
    run.ask("step 10");
    run.ask("pointer down " + at);
    run.ask("step 2");
    run.ask("pointer up " + at);
    run.ask("step 40");
    EXPECT_LT(run.ask("find Player/Rig")["scale"][1].get<float>(), 0.8f);
    run.ask("pointer down " + at);
    run.ask("step 40");
    EXPECT_GT(run.ask("find Player/Rig")["scale"][1].get<float>(), 0.95f);

    for (int i = 0; i < 3; ++i) run.ask("call Player PlayerControllor ReduceHp");
    run.ask("step 60");
    const float pitch = run.ask("find Player/Rig")["euler"][0].get<float>();
    EXPECT_NEAR(std::fabs(pitch > 180 ? pitch - 360 : pitch), 90, 5) << pitch;
}

// Level3 waits for its cage before it can be won.
INSTANTIATE_TEST_SUITE_P(Levels, PlayedLevel,
                         ::testing::Values(LevelCase{"Level1", 5}, LevelCase{"Level2", 10}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
