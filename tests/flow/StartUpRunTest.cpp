// The shipped start-up scene run headless: the logo, then the saved level.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// Runs the game binary for the given number of frames with its data, trace and error output inside
// dir, then parses the trace as one JSON object per line. A non-zero exit is recorded as a
// failure, but whatever trace exists is still read.
std::vector<nlohmann::json> runAndReadTrace(const std::filesystem::path& dir, int frames) {
    std::string cmd = std::string(TIPTOE_BINARY) + " --headless --frames " +
                      std::to_string(frames) + " --data " + (dir / "data").string() + " --trace " +
                      (dir / "trace.jsonl").string() + " 2>" + (dir / "err.txt").string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<nlohmann::json> lines;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace

TEST(StartUpRun, TheShippedStartSceneShowsTheLogoThenLoadsLevel1AndReportsItsStart) {
    TempDir dir("tiptoe-startup");
    std::vector<std::string> scenes, starts, errors;
    // Stays negative if Level1 is never reached, which makes the time check below fail.
    double level1At = -1;
    for (const auto& j : runAndReadTrace(dir, 400)) {
        if (j["kind"] == "scene") {
            scenes.push_back(j["name"]);
            if (j["name"] == "Level1") level1At = j["time"];
        }
        if (j["kind"] == "analytics" && j["status"] == "Start") starts.push_back(j["name2"]);
        if (j["kind"] == "log" && j["level"] == "error") errors.push_back(j["text"]);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Start", "Level1"}));
    EXPECT_NEAR(level1At, 3.3, 0.02);
    EXPECT_EQ(starts, (std::vector<std::string>{"Level001"}));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}
