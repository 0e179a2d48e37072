// The levels with hazards and wanderers, played from their start with the joystick
// and taps alone: round the poison and the swamp, past the patrols, through the
// yards, the west yard's door opened at its station (solved by reading the screen
// and tapping), to both cages, and home; the win panel's button then saves the
// next level.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "level/LevelDriver.h"
#include "support/RotationStationPlayer.h"
#include "support/SpringStationPlayer.h"
#include "support/StealthWalker.h"

namespace {

using Point = std::vector<float>;

// One level's run: the walker, the thumb and the checks every stretch shares.
class HazardRun {
  public:
    explicit HazardRun(const std::string& scene) : run(scene) {}

    // Starts the level from its start panel; false when it did not start.
    bool start() {
        if (!run.running()) return false;
        run.ask("step 10");
        if (!run.tap("StartButton")) return false;
        run.ask("step 10");
        nlohmann::json screen = run.ask("screen");
        const float w = screen["w"].get<float>(), h = screen["h"].get<float>();
        walker.emplace(run.session(), "Player", w / 2, h * 0.3f, 250);
        sneak.emplace(run.session(), *walker, "Player");
        sneak->survey();
        return run.get("GameManager", "GameManager", "GameType") == "Starting";
    }

    // Walks to each point in turn, resting in grass after it where a guard watches.
    void visitAll(const std::vector<Point>& points, const Point& after) {
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& next = i + 1 < points.size() ? points[i + 1] : after;
            ASSERT_TRUE(sneak->visit(points[i], 0.25f, sneak->restFor(points[i], next)))
                << "stuck on the way to " << points[i][0] << ", " << points[i][2];
            run.ask("step 5");
        }
    }
    // Sounds of `name` in the trace before the arrival at the house (after it the
    // wanderers run home past the guards, who may well spot them).
    int soundsBeforeTheArrival(const std::string& name) const {
        int n = 0;
        for (const auto& j : run.trace()) {
            if (!j.is_object()) continue;
            if (j.value("kind", "") == "log" && j.value("text", "") == "isSuccess") break;
            if (j.value("kind", "") == "sound" && j.value("name", "") == name) ++n;
        }
        return n;
    }
    bool atStation() { return run.get("GameManager", "GameManager", "IsTriggetProp").get<bool>(); }

    // From `front` (just outside the station's volume) on into it until the station
    // takes the screen: the joystick goes, the tip panel and the exit button come.
    void enterStation(const Point& front, const Point& toward) {
        ASSERT_TRUE(sneak->visit(front, 0.25f, std::nullopt));
        for (int i = 0; i < 200 && !atStation(); ++i) walker->steerToward(toward);
        walker->release();
        ASSERT_TRUE(atStation());
        EXPECT_TRUE(run.ask("find ExitPanel")["active"].get<bool>());
        EXPECT_TRUE(run.ask("find PuzzleTipPanel")["active"].get<bool>());
        EXPECT_FALSE(run.ask("find JoyStickPanel")["active"].get<bool>());
    }

    // After the win: the exit button goes, the door's leaves slide aside, and the
    // camera and the joystick come back.
    void leaveWonStation(const std::string& station, const char* controller) {
        EXPECT_TRUE(run.get(station, controller, "alreadySuccess").get<bool>());
        EXPECT_FALSE(run.ask("find ExitPanel")["active"].get<bool>());
        const std::string door = run.get(station, controller, "Door");
        const float closed = run.pos(door + "/LeafRight")[0];
        ASSERT_TRUE(run.ask("until active JoyStickPanel 400").value("found", false));
        EXPECT_FALSE(atStation());
        run.ask("step 60");
        EXPECT_GT(run.pos(door + "/LeafRight")[0] - closed, 1.0f) << "the door stayed shut";
        sneak->survey();  // the leaves have gone aside
    }

    int coins() { return run.get("GameManager", "GameDate", "PlayerCoin").get<int>(); }
    int hp() { return run.get("GameManager", "GameDate", "PlayerHP").get<int>(); }

    // Home through the doorway once the house has dropped in, to the win panel.
    void goHome() {
        run.ask("step 30");
        ASSERT_TRUE(run.ask("find House")["active"].get<bool>());
        ASSERT_FALSE(run.ask("find Fence")["active"].get<bool>());
        sneak->survey();
        ASSERT_TRUE(sneak->visit(run.pos("House/SuccessArea"), 0.4f, std::nullopt));
        walker->release();
        ASSERT_TRUE(run.ask("until log isSuccess 300").value("found", false));
        ASSERT_TRUE(run.ask("until active WinPanel 400").value("found", false));
    }

    LevelDriver run;
    std::optional<JoystickWalker> walker;
    std::optional<StealthWalker> sneak;
};

}  // namespace

// Level5: the south yard's fruit among the poison, the middle yard past its patrol
// up the west side, the rotation station worked crouched in its grass (the live
// view from above shown meanwhile), the west cage yard behind its door, back and
// up the east side, the east cage yard past the patrol by the dividing wall, and
// home; the piglets run to the house and dance.
TEST(PlayedHazardLevel, Level5IsWonRoundThePoisonPastBothPatrolsWithBothCagesOpened) {
    HazardRun game("Level5");
    ASSERT_TRUE(game.start());
    LevelDriver& run = game.run;
    const Point gateGrass{0, 0, 8.6f};

    game.visitAll({{4.5f, 0, 1.5f}, {5.2f, 0, 5}, {-4.5f, 0, 1.5f}, {-5.2f, 0, 5}}, gateGrass);
    ASSERT_EQ(game.coins(), 4);
    ASSERT_EQ(game.hp(), 3) << "the poison was walked round";
    EXPECT_EQ(run.ask("with ObstacleArea").size(), 5u) << "every puddle still there";
    ASSERT_TRUE(game.sneak->visit(gateGrass, 0.3f, std::nullopt));
    game.walker->release();

    // Up the west side to the fruit by the door and the key, a wait in the grass
    // of the corner, over the low wall into the station's pen, along below the
    // station's volume and on in at its east end (out of sight from the vault).
    const Point key{-5.9f, 0, 17}, vaultFrom{-3.25f, 0, 15.2f}, vaultTo{-1.55f, 0, 15.2f};
    game.visitAll({{-5.8f, 0, 8.2f}, {-5.8f, 0, 12.6f}, {-3.5f, 0, 16.8f}}, key);
    ASSERT_TRUE(game.sneak->visit(key, 0.25f, Point{-4.9f, 0, 15.2f}));
    ASSERT_EQ(run.get("GameManager", "GameDate", "PlayerKey"), 1);
    ASSERT_TRUE(game.sneak->traverse(vaultFrom, vaultTo, "IsJump"));
    EXPECT_FALSE(run.ask("find MiniMapView")["active"].get<bool>());
    game.enterStation({1.9f, 0, 15}, {1.9f, 0, 17.35f});
    EXPECT_TRUE(run.ask("find MiniMapView")["active"].get<bool>()) << "the live view shows";
    RotationStationPlayer rotation(run.session(), "RotationStation");
    ASSERT_EQ(rotation.pieces().size(), 3u);
    ASSERT_TRUE(rotation.solve(40)) << "the pieces were not all locked";
    game.leaveWonStation("RotationStation", "PropRotationCon");
    EXPECT_FALSE(run.ask("find MiniMapView")["active"].get<bool>());

    // Back over the low wall, through the door into the west yard: a fruit, the
    // cage, a fruit.
    ASSERT_TRUE(game.sneak->traverse(vaultTo, vaultFrom, "IsJump"));
    const Point westCage{-4.3f, 0, 21.2f};
    game.visitAll({{-6.1f, 0, 19.2f}, westCage, {-1.2f, 0, 24.8f}}, {-3.5f, 0, 17});
    EXPECT_TRUE(run.get("CageWest", "CageRecuse", "reduced").get<bool>());
    ASSERT_EQ(game.coins(), 9);

    // Back down the west side to the gate, up the east side into the east yard.
    const Point eastCage{2.9f, 0, 23.6f};
    game.visitAll({{-3.5f, 0, 17}, {-5.2f, 0, 15}, {-5, 0, 10}, gateGrass, {5.8f, 0, 8.2f},
                   {5.8f, 0, 12.6f}, {3.5f, 0, 16.8f}, {2.4f, 0, 19.1f}, {6.1f, 0, 19.2f},
                   {6.1f, 0, 21.6f}},
                  eastCage);
    ASSERT_EQ(run.get("GameManager", "GameDate", "PlayerKey"), 2);
    game.visitAll({eastCage, {2.6f, 0, 25}}, run.pos("House/SuccessArea"));
    EXPECT_TRUE(run.get("CageEast", "CageRecuse", "reduced").get<bool>());
    ASSERT_EQ(game.coins(), 15);
    EXPECT_EQ(run.ask("get HomieText Text text")["value"], "2/2");

    game.goHome();
    EXPECT_EQ(game.hp(), 3) << "struck or poisoned on the way";
    EXPECT_FALSE(game.sneak->everRegistered());
    run.ask("step 240");
    for (const char* piglet : {"PigletSouth", "PigletWest"}) {
        EXPECT_EQ(run.get(piglet, "PartnerAI", "theAiType"), "SuccessDo") << piglet;
        EXPECT_EQ(run.get(piglet, "AnimationController", "currentClip"), "Dance") << piglet;
    }
    EXPECT_EQ(game.soundsBeforeTheArrival("Music/Sound/findPlayer"), 0) << "a guard saw someone";
    EXPECT_EQ(run.traced("sound", "name", "Music/Sound/win"), 1);
    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();

    // The win panel's button saves the next level.
    ASSERT_TRUE(run.tap("NextButton"));
    run.ask("step 5");
    EXPECT_EQ(run.ask("prefs")["关卡"], 6);
}

// Level6: round the swamp in the south yard, the middle yard past its patrol up
// the west side, the spring-key station worked crouched in its grass, the west
// cage yard behind its door,
// back and up the east side, then into the east yard, where the gate wakes two
// hidden guards by the fence: the walk waits in the grass by the gate, looks
// again and sneaks past both to the last fruit, the key and the cage, and home.
TEST(PlayedHazardLevel, Level6IsWonRoundTheSwampPastThePatrolAndTheAmbush) {
    HazardRun game("Level6");
    ASSERT_TRUE(game.start());
    LevelDriver& run = game.run;
    const Point gateGrass{0, 0, 9.6f};

    game.visitAll({{2.5f, 0, 0.8f}, {5, 0, 1.8f}, {5.5f, 0, 5.6f}, {0, 0, 6.9f}, {-5.5f, 0, 5.6f},
                   {-5, 0, 1.8f}, {-2.5f, 0, 0.8f}},
                  gateGrass);
    ASSERT_EQ(game.coins(), 7);
    EXPECT_FLOAT_EQ(run.get("GameManager", "GameDate", "PlayerSpeed").get<float>(), 2.5f)
        << "the swamp was walked round";
    ASSERT_TRUE(game.sneak->visit(gateGrass, 0.3f, std::nullopt));
    game.walker->release();

    const Point key{-5.9f, 0, 19}, vaultFrom{-3.25f, 0, 17}, vaultTo{-1.55f, 0, 17};
    game.visitAll({{-5.8f, 0, 9.2f}, {-5.8f, 0, 13.6f}, {-3.5f, 0, 18.8f}}, key);
    ASSERT_TRUE(game.sneak->visit(key, 0.25f, Point{-4.9f, 0, 16.9f}));
    ASSERT_TRUE(game.sneak->traverse(vaultFrom, vaultTo, "IsJump"));
    game.enterStation({1.8f, 0, 16.8f}, {1.8f, 0, 19.25f});
    SpringStationPlayer spring(run.session(), "SpringStation");
    ASSERT_EQ(spring.keys().size(), 3u);
    ASSERT_TRUE(spring.solve(40)) << "the keys were not all pushed home";
    game.leaveWonStation("SpringStation", "PropSpringCon");
    ASSERT_TRUE(game.sneak->traverse(vaultTo, vaultFrom, "IsJump"));

    const Point westCage{-4.3f, 0, 23.3f};
    game.visitAll({{-6.1f, 0, 21.3f}, westCage, {-1.2f, 0, 23.4f}, {-1.2f, 0, 28.6f},
                   {-5.8f, 0, 28.6f}},
                  {-3.5f, 0, 19});
    EXPECT_TRUE(run.get("CageWest", "CageRecuse", "reduced").get<bool>());
    ASSERT_EQ(game.coins(), 14);

    // Back to the gate and up the east side; the ambush is still asleep.
    const Point eastGateGrass{3.5f, 0, 22.4f};
    game.visitAll({{-3.5f, 0, 19}, {-5.2f, 0, 16.4f}, {-5, 0, 11}, gateGrass, {5.8f, 0, 9.2f},
                   {5.8f, 0, 13.6f}, {3.5f, 0, 18.8f}},
                  eastGateGrass);
    EXPECT_FALSE(run.ask("find Ambushers")["active"].get<bool>());
    ASSERT_TRUE(game.sneak->visit(eastGateGrass, 0.3f, std::nullopt));
    game.walker->release();
    run.ask("step 30");
    ASSERT_TRUE(run.ask("find Ambushers")["active"].get<bool>()) << "the gate wakes the ambush";
    EXPECT_FALSE(run.get("AmbushTrigger", "BoxCollider", "enabled").get<bool>());
    game.sneak->survey();  // the woken guards

    const Point eastCage{2.9f, 0, 25};
    game.visitAll({{1.6f, 0, 21.2f}, {1, 0, 23.6f}, {6.1f, 0, 21}, {6.1f, 0, 22.6f}, eastCage},
                  run.pos("House/SuccessArea"));
    EXPECT_TRUE(run.get("CageEast", "CageRecuse", "reduced").get<bool>());
    ASSERT_EQ(game.coins(), 20);
    const std::pair<const char*, Point> woken[] = {{"Ambushers/AmbushWest", {1.7f, 0, 28.5f}},
                                                    {"Ambushers/AmbushEast", {5.1f, 0, 28.5f}}};
    for (const auto& [guard, start] : woken)
        EXPECT_GT(flatDistance(run.get(guard, "EnemyAI", "Dis").get<Point>(), start), 0.01f)
            << guard << " woke and patrols";
    EXPECT_EQ(run.ask("get HomieText Text text")["value"], "2/2");

    game.goHome();
    EXPECT_EQ(game.hp(), 3) << "struck on the way";
    EXPECT_FALSE(game.sneak->everRegistered());
    EXPECT_EQ(game.soundsBeforeTheArrival("Music/Sound/findPlayer"), 0) << "a guard saw someone";
    EXPECT_EQ(game.soundsBeforeTheArrival("Music/Sound/alarm"), 0) << "the lamps never lit";

    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();

    // The win panel's button saves the next level: Level7 once it ships, until
    // then the first.
    run.ask("step 40");
    ASSERT_TRUE(run.tap("NextButton"));
    run.ask("step 5");
    const bool level7 = std::filesystem::exists(TIPTOE_ASSETS_DIR "/scenes/Level7.yaml");
    EXPECT_EQ(run.ask("prefs")["关卡"], level7 ? 7 : 1);
}

// Level8's trap: standing on the small alarm beside the hedge gap calls the guard
// from its yard straight through the gap, where it falls into the pit before it
// reaches the player; from then on no guard moves, whatever the player does.
TEST(PlayedHazardLevel, Level8sAlarmByTheGapLuresTheGuardIntoThePitAndStopsEveryGuard) {
    HazardRun game("Level8");
    ASSERT_TRUE(game.start());
    LevelDriver& run = game.run;
    const Point alarm{5.3f, 0, 11.8f};
    EXPECT_FALSE(run.get("GameManager", "GameManager", "IsEnemyDie").get<bool>());
    ASSERT_TRUE(game.sneak->visit(alarm, 0.3f, std::nullopt));
    game.walker->release();

    bool stopped = false;
    for (int i = 0; i < 60 && !stopped; ++i) {
        run.ask("step 5");
        stopped = run.get("GameManager", "GameManager", "IsEnemyDie").get<bool>();
    }
    ASSERT_TRUE(stopped) << "the guard never reached the pit";
    const Point fell = run.pos("GuardYard");
    // Its body touches the 1.8 m pit: within the pit's corner and its own radius.
    EXPECT_LT(flatDistance(fell, {3.5f, 0, 14}), 1.75f) << "stopped away from the pit";
    EXPECT_FALSE(run.get("GuardYard", "NavAgent", "enabled").get<bool>());

    // Still on the alarm, the player is never reached; the guard stays put.
    run.ask("step 180");
    EXPECT_LT(flatDistance(run.pos("GuardYard"), fell), 0.05f);
    EXPECT_EQ(game.hp(), 3) << "struck before the guard fell";
    EXPECT_EQ(run.get("GameManager", "GameManager", "GameType"), "Starting");
    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();
}
