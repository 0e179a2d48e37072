// `tiptoe --autoplay` headless with a fixed seed wins every shipped level by the
// joystick and the panels alone, careful enough to take no hit, and says so in its
// one line; a level it cannot win within its time ends the run with a non-zero
// status and the reason. The levels are read from the shipped scenes, so a new
// level joins the test once it ships.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

std::vector<std::string> shippedLevels() {
    std::vector<std::pair<int, std::string>> found;
    const std::regex name("Level([0-9]+)\\.yaml");
    for (const auto& entry :
         std::filesystem::directory_iterator(TIPTOE_ASSETS_DIR "/scenes")) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name)) found.push_back({std::stoi(m[1]), file.substr(0, file.size() - 5)});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (const auto& [number, level] : found) out.push_back(level);
    return out;
}

struct AutoplayOutput {
    int status = -1;
    std::string out;
};

AutoplayOutput autoplay(const TempDir& dir, const std::string& args,
                        const std::string& launcher = std::string(TIPTOE_BINARY) + " --headless") {
    const std::string cmd = launcher + " --autoplay --data " +
                            (dir.path() / "data").string() + " " + args + " 2>" +
                            (dir.path() / "err.txt").string();
    AutoplayOutput run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) run.out.append(buf, n);
    const int rc = pclose(pipe);
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return run;
}

class AutoplayedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(AutoplayedLevel, IsWonWithoutAHit) {
    const std::string level = GetParam();
    TempDir dir("autoplay");
    const AutoplayOutput run = autoplay(dir, "--scene " + level + " --seed 7");
    const std::regex line("autoplay " + level +
                          ": won in ([0-9.]+) s of game time, ([0-9]+) hits?, registered ([0-9]+) "
                          "times?\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, line)) << run.out;
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(m[2], "0") << "struck on the way: " << run.out;
    EXPECT_GT(std::stod(m[1]), 1.0);
    RecordProperty("seconds", m[1].str());
    RecordProperty("registered", m[3].str());
    // One line per level: nothing else on standard output.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutoplayedLevel, ::testing::ValuesIn(shippedLevels()),
                         [](const auto& info) { return info.param; });

TEST(AutoplayRun, ShipsAtLeastTheFirstThreeLevels) {
    const auto levels = shippedLevels();
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(levels[0], "Level1");
    EXPECT_EQ(levels[2], "Level3");
}

TEST(AutoplayRun, ALevelNotWonInTimeEndsTheRunWithItsReason) {
    TempDir dir("autoplay");
    const AutoplayOutput run = autoplay(dir, "--scene Level1 --autoplay-limit 2");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("autoplay Level1: not won (not won within 2 s of game time) after "),
              std::string::npos)
        << run.out;
}

// In a window it starts from the title, taps the tutorial, wins the first level,
// taps the win panel's button and plays on in the next.
TEST(AutoplayRun, InAWindowTapsThroughTheWinPanelIntoTheNextLevel) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (!display && std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no display, no xvfb-run";
    TempDir dir("autoplay");
    const std::string binary = std::string(TIPTOE_BINARY) + " --window 270x480 --dt 0.016666667";
    const AutoplayOutput run =
        autoplay(dir, "--seed 3 --frames 1080 --trace " + (dir.path() / "trace.jsonl").string(),
                 display ? binary : "xvfb-run -a -s '-screen 0 1280x1024x24' " + binary);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("autoplay Level1: won in "), std::string::npos) << run.out;
    std::ifstream trace(dir.path() / "trace.jsonl");
    bool next = false;
    for (std::string line; std::getline(trace, line);)
        next = next || (line.find("\"kind\":\"scene\"") != std::string::npos &&
                        line.find("\"name\":\"Level2\"") != std::string::npos);
    EXPECT_TRUE(next) << "the second level never loaded";
}

TEST(AutoplayRun, DoesNotGoWithAScript) {
    TempDir dir("autoplay");
    const AutoplayOutput run = autoplay(dir, "--scene Level1 --script -");
    EXPECT_EQ(run.status, 2);
}

}  // namespace
