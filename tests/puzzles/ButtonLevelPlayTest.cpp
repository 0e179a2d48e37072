// Level4 played through from its start with the joystick and taps alone: the
// south yard's fruit, the gap into the north yard, its fruit and the key past
// both patrols, the vault into the far yard and its fruit, then the button
// station: walked into, the order read off the lit buttons and tapped on the
// screen, the pen's door opening and control coming back; the cage, the
// captive's walk, the house dropping in and the walk home.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "level/LevelDriver.h"
#include "support/ButtonStationPlayer.h"
#include "support/StealthWalker.h"

namespace {

using Point = std::vector<float>;

}  // namespace

TEST(PlayedButtonLevel, Level4IsWonThroughTheButtonStationPastBothPatrols) {
    LevelDriver run("Level4");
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
    auto coins = [&] { return run.get("GameManager", "GameDate", "PlayerCoin").get<int>(); };
    // Fruit in turn; where a guard could see, on into grass to wait. Behind the
    // stone walls of the far yard no guard sees, so no grass is needed there.
    auto route = [&](const std::vector<Point>& fruit, const Point& then, bool hide = true) {
        for (size_t i = 0; i < fruit.size(); ++i) {
            const Point& next = i + 1 < fruit.size() ? fruit[i + 1] : then;
            const auto rest = hide ? sneak.restFor(fruit[i], next) : std::nullopt;
            ASSERT_TRUE(sneak.visit(fruit[i], 0.25f, rest))
                << "stuck on the way to " << fruit[i][0] << ", " << fruit[i][2];
            run.ask("step 5");
        }
    };

    // The south yard, then through the gap at the west end of its wall.
    const Point gap{-5.4f, 0, 8.4f};
    route({{-3, 0, 1.5f}, {3, 0, 1.5f}, {5, 0, 4.5f}, {-4.5f, 0, 4.8f}}, gap);
    ASSERT_EQ(coins(), 4);
    // The north yard past its two patrols, the key in the far corner last.
    const Point vaultFrom{4.5f, 0, 18.2f}, vaultTo{4.5f, 0, 19.9f};
    route({gap, {-5.6f, 0, 11}, {-2.8f, 0, 13.6f}, {1.6f, 0, 13.2f}, {5.7f, 0, 8.2f},
           {5.6f, 0, 13.6f}, {-5.8f, 0, 17.8f}, {1.2f, 0, 17.8f}, {6, 0, 17.9f}},
          vaultFrom);
    ASSERT_EQ(coins(), 11);
    ASSERT_EQ(run.get("GameManager", "GameDate", "PlayerKey"), 1);
    ASSERT_TRUE(sneak.traverse(vaultFrom, vaultTo, "IsJump"));
    // The far yard's fruit.
    const Point stationFront{-2.5f, 0, 21.2f};
    route({{6, 0, 23}, {5.6f, 0, 28.6f}, {0.6f, 0, 28}, {0.2f, 0, 21}}, stationFront, false);
    ASSERT_EQ(coins(), 15);

    // Into the station: the screen is handed over.
    // Steered at the console until the station takes over (the joystick goes).
    auto atStation = [&] { return run.get("GameManager", "GameManager", "IsTriggetProp").get<bool>(); };
    for (int i = 0; i < 200 && !atStation(); ++i) walker.steerToward({-2.5f, 0, 22.4f});
    walker.release();
    ASSERT_TRUE(atStation());
    EXPECT_TRUE(run.ask("find ExitPanel")["active"].get<bool>());
    EXPECT_TRUE(run.ask("find PuzzleTipPanel")["active"].get<bool>());
    EXPECT_FALSE(run.ask("find JoyStickPanel")["active"].get<bool>());

    // Read the order off the lit buttons, then tap them in it.
    ButtonStationPlayer buttons(run.session(), "ButtonStation");
    ASSERT_EQ(buttons.buttons().size(), 4u);
    const std::vector<std::string> order = buttons.watchOrder(10);
    ASSERT_EQ(order.size(), 4u) << "the hint did not light every button";
    EXPECT_EQ(order, (std::vector<std::string>{"ButtonStation/Button1", "ButtonStation/Button2",
                                               "ButtonStation/Button3", "ButtonStation/Button4"}));
    buttons.tapInOrder(order);
    EXPECT_TRUE(run.get("ButtonStation", "BTControllor", "alreadySuccess").get<bool>());
    EXPECT_FALSE(run.ask("find ExitPanel")["active"].get<bool>());
    EXPECT_FALSE(run.ask("find PuzzleTipPanel")["active"].get<bool>());

    // The door slides open; then the camera and the joystick come back.
    ASSERT_TRUE(run.ask("until active JoyStickPanel 400").value("found", false));
    EXPECT_FALSE(atStation());
    EXPECT_GT(run.ask("find PenDoor/LeafRight")["pos"][0].get<float>(), -4.2f);
    run.ask("step 120");
    EXPECT_NEAR(run.ask("find PenDoor/LeafRight")["pos"][0].get<float>(), -3.4f, 0.05f);

    // Through the door to the cage; the captive walks to the gathering point.
    sneak.survey();  // the door's leaves have gone aside
    ASSERT_TRUE(sneak.visit({-5.2f, 0, 24.9f}, 0.3f, std::nullopt));
    walker.release();
    run.ask("step 20");
    EXPECT_TRUE(run.get("Cage", "CageRecuse", "reduced").get<bool>());
    ASSERT_TRUE(run.ask("until active House 200").value("found", false));

    // Home through the doorway.
    sneak.survey();  // the fence has gone
    ASSERT_TRUE(sneak.visit(run.pos("House/SuccessArea"), 0.4f, std::nullopt));
    walker.release();
    ASSERT_TRUE(run.ask("until log isSuccess 300").value("found", false));
    ASSERT_TRUE(run.ask("until active WinPanel 400").value("found", false));
    EXPECT_EQ(run.get("GameManager", "GameDate", "PlayerHP"), 3) << "struck on the way";
    EXPECT_TRUE(run.get("Cage", "CageRecuse", "arriveEndPos").get<bool>());

    EXPECT_EQ(run.traced("sound", "name", "Music/Sound/插槽"), 4);
    EXPECT_GE(run.traced("sound", "name", "Music/Sound/openDoor"), 1);
    EXPECT_EQ(run.traced("panel", "name", "ExitPanel"), 2);  // shown at entry, hidden at the win
    EXPECT_EQ(run.traced("sound", "name", "Music/Sound/findPlayer"), 0) << "a guard saw the player";
    std::vector<std::string> problems = run.problems();
    EXPECT_TRUE(problems.empty()) << problems.front();
}
