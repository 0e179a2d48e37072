// The shipped levels run headless through the driver: each one loads cleanly with
// its scene data filled in, every pick-up and the exit can be walked to, and the
// fence really blocks the way home until the house is revealed. Level1 and Level2
// are then played through with the joystick along the navigation paths to the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

    // As many coins and keys as the level asks for, each reachable on foot or over
    // the vaults and crawls; what lies in a cage once the cage's door has gone, and
    // behind a station's door once its leaves have slid aside.
    for (const auto& cage : run.ask("with CageRecuse")) {
        const std::string door = run.get(cage["path"], "CageRecuse", "doorBoxCollider");
        run.ask("set " + door + " NavObstacle enabled false");
    }
    for (const char* station : {"BTControllor", "PropRotationCon", "PropSpringCon"})
        for (const auto& s : run.ask(std::string("with ") + station)) {
            const nlohmann::json door = run.get(s["path"], station, "Door");
            ASSERT_TRUE(door.is_string()) << s["path"] << " opens no door";
            for (const char* leaf : {"/LeafRight", "/LeafLeft"})
                run.ask("set " + door.get<std::string>() + leaf + " NavObstacle enabled false");
        }
    run.ask("step 2");
    nlohmann::json coins = run.ask("tagged Coin");
    ASSERT_EQ(int(coins.size()), level.coins);
    nlohmann::json keys = run.ask("tagged Key");
    EXPECT_EQ(int(keys.size()), run.get("GameManager", "GameDate", "PlayerTaskKey").get<int>());
    for (const nlohmann::json& list : {coins, keys})
        for (const auto& item : list)
            EXPECT_TRUE(run.reachable(at, item["pos"].get<std::vector<float>>())) << item["path"];

    // And every cage door, from where the player starts.
    for (const auto& cage : run.ask("with CageRecuse")) {
        const std::string door = run.get(cage["path"], "CageRecuse", "doorBoxCollider");
        EXPECT_TRUE(run.reachable(at, run.pos(door))) << cage["path"];
    }

    // The fence shuts the way home; once the house is shown the way reaches its door.
    // (A house that drops in when shown waits above its place; its ending point
    // is then straight below.)
    std::vector<float> ending = run.pos("House/EndingPos");
    ASSERT_EQ(ending.size(), 3u);
    EXPECT_FALSE(run.reachable(at, {ending[0], 0, ending[2]}));
    run.ask("call GameManager GameManager ShowTheHouse");
    run.ask("step 20");
    ending = run.pos("House/EndingPos");
    EXPECT_FALSE(run.ask("find Fence")["active"].get<bool>());
    EXPECT_TRUE(run.ask("find House")["active"].get<bool>());
    EXPECT_EQ(run.ask("tagged SuccessArea").size(), 1u);
    EXPECT_TRUE(run.reachable(at, ending));

    // Wanderers: each under a name of its own (the cones register by name), with
    // an end point it can run to once the fence has gone.
    std::vector<std::string> names;
    for (const auto& partner : run.ask("with PartnerAI")) {
        const std::string path = partner["path"];
        names.push_back(partner["name"]);
        const nlohmann::json end = run.get(path, "PartnerAI", "EndPos");
        ASSERT_TRUE(end.is_string()) << path << " has no EndPos";
        EXPECT_TRUE(run.reachable(partner["pos"].get<std::vector<float>>(), run.pos(end)))
            << path;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name twice";

    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel,
                         ::testing::Values(LevelCase{"Level1", 5}, LevelCase{"Level2", 10},
                                           LevelCase{"Level3", 10}, LevelCase{"Level4", 15},
                                           LevelCase{"Level5", 15}, LevelCase{"Level6", 20},
                                           LevelCase{"Level7", 20}, LevelCase{"Level8", 20},
                                           LevelCase{"Level9", 25}, LevelCase{"Level10", 25}),
                         [](const auto& info) { return std::string(info.param.scene); });

// The finale's keepers: the grim pair stands by the house while the level is
// played, the glad pair once the player is home.
TEST(ShippedLevelEnd, Level10SwapsItsKeepersOnceThePlayerIsHome) {
    LevelDriver run("Level10");
    ASSERT_TRUE(run.running());
    run.ask("step 3");
    EXPECT_TRUE(run.ask("find Keepers/Grim")["active"].get<bool>());
    EXPECT_FALSE(run.ask("find Keepers/Glad")["active"].get<bool>());
    EXPECT_TRUE(run.ask("find Keepers/Glad/KeeperWest/Body").is_object()) << "a model to show";

    run.ask("set Player PlayerControllor isEnemyAiEnd true");
    run.ask("step 2");
    EXPECT_FALSE(run.ask("find Keepers/Grim")["active"].get<bool>());
    EXPECT_TRUE(run.ask("find Keepers/Glad")["active"].get<bool>());
    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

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

INSTANTIATE_TEST_SUITE_P(Levels, PlayedLevel,
                         ::testing::Values(LevelCase{"Level1", 5}, LevelCase{"Level2", 10}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace

namespace {

using Point = std::vector<float>;

}  // namespace

// Level3 played through with the joystick alone: the south yard's fruit, the
// crawl under the log into the grass, the north yard's fruit and the key past the
// first patrol, the vault into the cage yard, the cage opened with the key past
// the second patrol, the captive off to the gathering point, the last fruit, the
// house dropping in and the walk home; the win panel's button then saves the
// next level.
TEST(PlayedCageLevel, Level3IsWonWithTheKeyTheCageTheCrawlAndTheVaultPastBothPatrols) {
    LevelDriver run("Level3");
    ASSERT_TRUE(run.running());
    run.ask("step 10");
    ASSERT_TRUE(run.tap("StartButton"));
    run.ask("step 10");
    ASSERT_EQ(run.get("GameManager", "GameManager", "GameType"), "Starting");

    nlohmann::json screen = run.ask("screen");
    const float w = screen["w"].get<float>(), h = screen["h"].get<float>();
    JoystickWalker walker(run.session(), "Player", w / 2, h * 0.3f, 250);
    StealthWalker sneak(run.session(), walker, "Player");
    sneak.survey();
    auto fruit = [&](const Point& at, const Point& next) {
        ASSERT_TRUE(sneak.visit(at, 0.25f, sneak.restFor(at, next)))
            << "stuck on the way to " << at[0] << ", " << at[2];
        run.ask("step 5");
    };
    auto coins = [&] { return run.get("GameManager", "GameDate", "PlayerCoin").get<int>(); };

    // The south yard, then under the log: the short way into the north yard.
    const Point crawlFrom{0, 0, 5.75f}, crawlTo{0, 0, 7.4f};
    for (const Point& p :
         {Point{-3, 0, 1.5f}, Point{-5, 0, 4.5f}, Point{3, 0, 1.5f}, Point{5, 0, 4.5f}})
        fruit(p, crawlFrom);
    ASSERT_EQ(coins(), 4);
    ASSERT_TRUE(sneak.traverse(crawlFrom, crawlTo, "IsCrawling"));
    EXPECT_NEAR(run.pos("Player")[2], crawlTo[2], 0.1f) << "the crawl ends on the log's far side";

    // The north yard past its patrol, the key last, then over the low wall.
    const Point vaultFrom{3, 0, 16.2f}, vaultTo{3, 0, 17.9f};
    const std::vector<Point> north = {
        {-5.5f, 0, 8}, {-5.5f, 0, 13}, {-5.8f, 0, 16}, {5.5f, 0, 8.5f}, {5.7f, 0, 16}};
    for (size_t i = 0; i < north.size(); ++i)
        fruit(north[i], i + 1 < north.size() ? north[i + 1] : vaultFrom);
    ASSERT_EQ(coins(), 8);
    ASSERT_EQ(run.get("GameManager", "GameDate", "PlayerKey"), 1);
    ASSERT_TRUE(sneak.traverse(vaultFrom, vaultTo, "IsJump"));
    EXPECT_NEAR(run.pos("Player")[2], vaultTo[2], 0.1f) << "the vault lands on the wall's far side";

    // The cage yard: a fruit, the cage, the captive's walk, the fruit in the cage.
    const Point cageDoor{-2.4f, 0, 21}, lastFruit{-4.1f, 0, 20.6f};  // in the cage
    fruit({-5.5f, 0, 18.3f}, cageDoor);
    ASSERT_TRUE(sneak.visit(cageDoor, 0.3f, sneak.restFor(cageDoor, lastFruit)));
    EXPECT_TRUE(run.get("Cage", "CageRecuse", "reduced").get<bool>());
    EXPECT_EQ(run.ask("get HomieText Text text")["value"], "1/1");
    fruit(lastFruit, run.pos("House/SuccessArea"));
    EXPECT_EQ(coins(), 10);
    EXPECT_TRUE(run.get("Cage", "CageRecuse", "arriveEndPos").get<bool>());
    const Point line = run.pos("RecuseEndPos");
    EXPECT_LT(flatDistance(run.pos("Cage/Captive"), {line[0], 0, line[2] + 0.5f}), 0.4f);
    EXPECT_EQ(run.get("Cage/Captive", "AnimationController", "currentClip"), "Dance");

    // The house has dropped onto its place; home through the doorway.
    run.ask("step 30");
    EXPECT_TRUE(run.ask("find House")["active"].get<bool>());
    EXPECT_NEAR(run.pos("House")[1], 0, 1e-3f);
    EXPECT_FALSE(run.ask("find Fence")["active"].get<bool>());
    sneak.survey();  // the fence has gone
    ASSERT_TRUE(sneak.visit(run.pos("House/SuccessArea"), 0.4f, std::nullopt));
    walker.release();
    ASSERT_TRUE(run.ask("until log isSuccess 300").value("found", false));
    ASSERT_TRUE(run.ask("until active WinPanel 400").value("found", false));
    EXPECT_EQ(run.get("GameManager", "GameDate", "PlayerHP"), 3) << "struck on the way";

    // The win panel's button saves the next level: Level4 once it ships, until
    // then the first level.
    run.ask("step 40");
    ASSERT_TRUE(run.tap("NextButton"));
    run.ask("step 5");
    const bool level4 = std::filesystem::exists(TIPTOE_ASSETS_DIR "/scenes/Level4.yaml");
    EXPECT_EQ(run.ask("prefs")["关卡"], level4 ? 4 : 1);

    EXPECT_TRUE(run.traced("sound", "name", "Music/Sound/openDoor"));
    EXPECT_TRUE(run.traced("sound", "name", "Music/Sound/stone drop"));
    EXPECT_TRUE(run.traced("sound", "name", "Music/Sound/win"));
    EXPECT_FALSE(run.traced("sound", "name", "Music/Sound/findPlayer"))
        << "a guard saw the player";
}

// Level7's mowers cut their lanes as they patrol, through their walk's animation
// event alone: within half a minute tiles of both side lanes have gone, each
// with the sound of the swing, while the middle lane waits for its clock (the
// player has not yet stepped through the gate).
TEST(PlayedLevel, Level7sMowersCutTheirLanesAsTheyWalkAndTheMiddleLaneWaitsForTheGate) {
    LevelDriver run("Level7");
    ASSERT_TRUE(run.running());
    run.ask("step 10");
    ASSERT_TRUE(run.tap("StartButton"));
    run.ask("step 1800");
    auto cut = [&](const std::string& lane) {
        int n = 0;
        for (int i = 1; i <= 4; ++i)
            n += !run.ask("find Grass" + lane + std::to_string(i))["activeSelf"].get<bool>();
        return n;
    };
    EXPECT_GE(cut("West"), 1);
    EXPECT_GE(cut("East"), 1);
    EXPECT_EQ(cut("Mid"), 0);
    EXPECT_TRUE(run.get("GrassClock", "BoxCollider", "enabled").get<bool>());
    EXPECT_TRUE(run.traced("log", "text", "Blade cut"));
    EXPECT_TRUE(run.traced("sound", "name", "Music/Sound/hit"));
    EXPECT_EQ(run.get("GameManager", "GameDate", "PlayerHP"), 3);
    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();
}
