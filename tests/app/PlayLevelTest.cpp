// Whole runs of the shipped game, headless, as a player would play them: the logo,
// the tutorial tap, steering the joystick along navigation paths over the coins and
// into the exit house, the win panel's button, and a restart that resumes the level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/JoystickWalker.h"
#include "support/ProgramRun.h"

using nlohmann::json;

namespace {

using Point = std::vector<float>;

// Taps the middle of a canvas element, as `rect` reports it.
void tap(DriverSession& game, const std::string& element) {
    json r = game.send("rect " + element);
    ASSERT_TRUE(r.contains("x")) << element << ": " << r;
    float x = r["x"].get<float>() + r["w"].get<float>() / 2;
    float y = r["y"].get<float>() + r["h"].get<float>() / 2;
    game.send("tap " + std::to_string(x) + " " + std::to_string(y));
}

// The character the joystick steers: the active entity with a player controller.
std::string characterPath(DriverSession& game) {
    std::string path;
    for (const json& e : game.send("with PlayerControllor"))
        if (e.value("active", false)) path = e["path"];
    return path;
}

std::vector<json> readTrace(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

bool traced(const std::vector<json>& trace, const std::string& kind, const json& fields) {
    for (const json& line : trace) {
        if (line.value("kind", "") != kind) continue;
        bool all = true;
        for (auto& [key, value] : fields.items())
            all = all && line.contains(key) && line[key] == value;
        if (all) return true;
    }
    return false;
}

// The coins still lying in the level (a collected one jumps up and flies to the
// player before it goes). Coins take the name of the fruit they show, so several
// may share a name: they are told apart by where they lie.
std::vector<Point> lyingCoins(DriverSession& game) {
    std::vector<Point> coins;
    for (const json& e : game.send("with CollectManager"))
        if (e.value("active", false) && e.value("tag", "") == "Coin" &&
            e["pos"][1].get<float>() < 0.5f)
            coins.push_back(e["pos"].get<Point>());
    return coins;
}

int coinCount(DriverSession& game) {
    std::string text = game.send("get CoinText Text text").value("value", "");
    return std::atoi(text.c_str());
}

}  // namespace

TEST(PlayLevel, Level1FromTheLogoToTheWinAndARestartResumesLevel2) {
    TempDir dir("tiptoe-play");
    std::vector<std::string> args = {"--headless", "--data", (dir / "data").string(), "--trace",
                                     (dir / "trace.jsonl").string()};
    {
        DriverSession game(TIPTOE_BINARY, args, (dir / "err.txt").string());
        ASSERT_TRUE(game.running());
        json logo = game.send("until scene Level1 400");
        ASSERT_TRUE(logo.value("found", false)) << logo;
        EXPECT_NEAR(logo["time"].get<double>(), 3.3, 0.05);  // the logo shows for 3.3 s

        std::string character = characterPath(game);
        ASSERT_FALSE(character.empty());
        json screen = game.send("screen");
        float w = screen["w"], h = screen["h"];
        JoystickWalker player(game, character, w * 0.5f, h * 0.2f, w * 0.25f);
        game.send("step 10");
        tap(game, "Teach1Button");
        game.send("step 5");
        ASSERT_TRUE(game.send("until active JoyStickPanel 60").value("found", false));

        for (int collected = 0; collected < 5; ++collected) {
            std::vector<Point> coins = lyingCoins(game);
            ASSERT_FALSE(coins.empty()) << "only " << collected << " coins in Level1";
            Point at = player.position();
            Point nearest = coins[0];
            for (const Point& c : coins)
                if (flatDistance(c, at) < flatDistance(nearest, at)) nearest = c;
            ASSERT_TRUE(player.walkTo(nearest, 0.2f)) << "cannot reach the coin " << collected;
            player.release();
            for (int i = 0; i < 120 && coinCount(game) == collected; ++i) game.send("step");
            ASSERT_EQ(coinCount(game), collected + 1) << "the coin was not collected";
        }
        EXPECT_EQ(game.send("get CoinText Text text")["value"], "5/5");

        json exits = game.send("tagged SuccessArea");
        ASSERT_FALSE(exits.empty());
        ASSERT_TRUE(game.send("find " + exits[0]["path"].get<std::string>()).value("active", false))
            << "five coins reveal the house";
        ASSERT_TRUE(player.walkTo(exits[0]["pos"].get<Point>(), 0.3f)) << "cannot reach the house";
        player.release();
        ASSERT_TRUE(game.send("until log isSuccess 300").value("found", false));
        ASSERT_TRUE(game.send("until active WinPanel 400").value("found", false));
        game.send("step 40");
        tap(game, "NextButton");
        ASSERT_TRUE(game.send("until scene Level2 120").value("found", false));
        EXPECT_EQ(game.send("prefs")["关卡"], 2);

        // Level2's tutorial: the crouch hint comes 2.5 s after "TapToPlayBtn".
        game.send("step 10");
        tap(game, "TapToPlayBtn");
        json tapped = game.send("step");
        json hint = game.send("until active Teach2Button 400");
        ASSERT_TRUE(hint.value("found", false));
        EXPECT_NEAR(hint["time"].get<double>() - tapped["time"].get<double>(), 2.5, 0.05);
        EXPECT_EQ(game.quit(), 0);
    }
    std::vector<json> trace = readTrace(dir / "trace.jsonl");
    EXPECT_TRUE(traced(trace, "panel", {{"name", "TeachPanel"}, {"shown", true}}));
    EXPECT_TRUE(traced(trace, "panel", {{"name", "WinPanel"}, {"shown", true}}));
    EXPECT_TRUE(traced(trace, "sound", {{"name", "Music/Sound/collect"}}));
    EXPECT_TRUE(traced(trace, "sound", {{"name", "Music/Sound/win"}}));
    EXPECT_TRUE(traced(trace, "analytics", {{"status", "Start"}, {"name2", "Level001"}}));
    EXPECT_TRUE(traced(trace, "analytics", {{"status", "Complete"}, {"name2", "Level001"}}));
    EXPECT_TRUE(traced(trace, "analytics", {{"status", "Start"}, {"name2", "Level002"}}));

    // A restart of the program resumes at Level2.
    DriverSession again(TIPTOE_BINARY, args, (dir / "err2.txt").string());
    EXPECT_TRUE(again.send("until scene Level2 400").value("found", false));
    EXPECT_EQ(again.quit(), 0);
}
