// Whole runs of the shipped game, headless, as a player would play them: the logo,
// the tutorial tap, steering the joystick along navigation paths over the coins and
// into the exit house, the win panel's button, and a restart that resumes the level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/ProgramRun.h"

using nlohmann::json;

namespace {

struct Point {
    float x = 0, y = 0, z = 0;
};

Point pointOf(const json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

float flatDistance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}


// A player at the controls: finds things through the driver and steers with a
// finger on the joystick, looking at where the character is after every step.
class Player {
  public:
    explicit Player(DriverSession& game) : game_(game) {
        json screen = game_.send("screen");
        width_ = screen["w"];
        height_ = screen["h"];
    }

    Point position() { return pointOf(game_.send("find " + path_)["pos"]); }

    bool findCharacter() {
        for (const json& e : game_.send("with PlayerControllor"))
            if (e.value("active", false)) path_ = e["path"];
        return !path_.empty();
    }

    void tap(const std::string& element) {
        json r = game_.send("rect " + element);
        ASSERT_TRUE(r.contains("x")) << element << ": " << r;
        float x = r["x"].get<float>() + r["w"].get<float>() / 2;
        float y = r["y"].get<float>() + r["h"].get<float>() / 2;
        game_.send("tap " + std::to_string(x) + " " + std::to_string(y));
    }

    // Walks to `target` along the navigation path, the finger held on the joystick;
    // false if the character stops getting closer.
    bool walkTo(Point target, float closeEnough) {
        json path = game_.send("navpath " + coords(position()) + " " + coords(target));
        if (!path.contains("corners")) return false;
        std::vector<Point> corners;
        for (const json& c : path["corners"]) corners.push_back(pointOf(c));
        corners.push_back(target);
        fingerDown();
        for (size_t i = 1; i < corners.size(); ++i) {
            bool last = i + 1 == corners.size();
            if (!steerTowards(corners[i], last ? closeEnough : 0.3f)) return false;
        }
        return true;
    }

    void fingerDown() {
        if (down_) return;
        game_.send("pointer down " + pixel(ringX(), ringY()));
        game_.send("step");
        down_ = true;
    }
    void fingerUp() {
        if (!down_) return;
        game_.send("pointer up " + pixel(ringX(), ringY()));
        game_.send("step");
        down_ = false;
    }

  private:
    bool steerTowards(Point goal, float closeEnough) {
        float best = 1e9f;
        int sinceBetter = 0;
        for (int frame = 0; frame < 3000; frame += 2) {
            Point at = position();
            float d = flatDistance(at, goal);
            if (d <= closeEnough) return true;
            if (d < best - 0.01f) {
                best = d;
                sinceBetter = 0;
            } else if (++sinceBetter > 90) {
                return false;
            }
            // Screen right is world +x, screen up is world +z.
            float dx = (goal.x - at.x) / d, dz = (goal.z - at.z) / d;
            game_.send("pointer move " + pixel(ringX() + dx * reach(), ringY() + dz * reach()));
            game_.send("step 2");
        }
        return false;
    }

    float ringX() const { return width_ * 0.5f; }
    float ringY() const { return height_ * 0.2f; }
    float reach() const { return width_ * 0.25f; }
    static std::string pixel(float x, float y) {
        return std::to_string(x) + " " + std::to_string(y);
    }
    static std::string coords(Point p) {
        return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
    }

    DriverSession& game_;
    std::string path_;
    float width_ = 540, height_ = 960;
    bool down_ = false;
};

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
            coins.push_back(pointOf(e["pos"]));
    return coins;
}

int coinCount(DriverSession& game) {
    std::string text = game.send("get CoinText Text text").value("value", "");
    return std::atoi(text.c_str());
}

}  // namespace

TEST(PlayLevel, Level1FromTheLogoToTheWinAndARestartResumesLevel2) {
    auto dir = testTempDir("tiptoe-play");
    std::vector<std::string> args = {"--headless", "--data", (dir / "data").string(), "--trace",
                                     (dir / "trace.jsonl").string()};
    {
        DriverSession game(TIPTOE_BINARY, args, (dir / "err.txt").string());
        ASSERT_TRUE(game.running());
        json logo = game.send("until scene Level1 400");
        ASSERT_TRUE(logo.value("found", false)) << logo;
        EXPECT_NEAR(logo["time"].get<double>(), 3.3, 0.05);  // the logo shows for 3.3 s

        Player player(game);
        ASSERT_TRUE(player.findCharacter());
        game.send("step 10");
        player.tap("Teach1Button");
        game.send("step 5");
        ASSERT_TRUE(game.send("until active JoyStickPanel 60").value("found", false));

        for (int collected = 0; collected < 5; ++collected) {
            std::vector<Point> coins = lyingCoins(game);
            ASSERT_FALSE(coins.empty()) << "only " << collected << " coins in Level1";
            Point at = player.position();
            Point nearest = coins[0];
            for (Point c : coins)
                if (flatDistance(c, at) < flatDistance(nearest, at)) nearest = c;
            ASSERT_TRUE(player.walkTo(nearest, 0.2f)) << "cannot reach the coin " << collected;
            player.fingerUp();
            for (int i = 0; i < 120 && coinCount(game) == collected; ++i) game.send("step");
            ASSERT_EQ(coinCount(game), collected + 1) << "the coin was not collected";
        }
        EXPECT_EQ(game.send("get CoinText Text text")["value"], "5/5");

        json exits = game.send("tagged SuccessArea");
        ASSERT_FALSE(exits.empty());
        ASSERT_TRUE(game.send("find " + exits[0]["path"].get<std::string>()).value("active", false))
            << "five coins reveal the house";
        ASSERT_TRUE(player.walkTo(pointOf(exits[0]["pos"]), 0.3f)) << "cannot reach the house";
        player.fingerUp();
        ASSERT_TRUE(game.send("until log isSuccess 300").value("found", false));
        ASSERT_TRUE(game.send("until active WinPanel 400").value("found", false));
        game.send("step 40");
        player.tap("NextButton");
        ASSERT_TRUE(game.send("until scene Level2 120").value("found", false));
        EXPECT_EQ(game.send("prefs")["关卡"], 2);

        // Level2's tutorial: the crouch hint comes 2.5 s after "TapToPlayBtn".
        game.send("step 10");
        player.tap("TapToPlayBtn");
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
