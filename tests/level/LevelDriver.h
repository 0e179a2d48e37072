#pragma once
// The tiptoe program run headless on a shipped level, spoken to through the
// automation driver one command at a time: each answer can steer the next
// command, so a test can walk the player along a path it has just asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/JoystickWalker.h"
#include "support/TempDir.h"

class LevelDriver {
  public:
    // Starts `scene` headless, keeping saves and the trace in a fresh folder.
    explicit LevelDriver(const std::string& scene)
        : dir_("tiptoe-level-" + scene),
          game_(TIPTOE_BINARY,
                {"--headless", "--scene", scene, "--data", (dir_ / "data").string(), "--trace",
                 tracePath().string()},
                (dir_ / "err.txt").string()) {}

    bool running() const { return game_.running(); }
    DriverSession& session() { return game_; }

    // Sends one command and returns its answer (null when the program has gone).
    nlohmann::json ask(const std::string& command) {
        nlohmann::json answer = game_.send(command);
        return answer.is_discarded() ? nullptr : answer;
    }

    nlohmann::json get(const std::string& path, const std::string& component,
                       const std::string& field) {
        return ask("get " + path + " " + component + " " + field)["value"];
    }

    std::vector<float> pos(const std::string& path) {
        nlohmann::json e = ask("find " + path);
        if (!e.is_object()) return {};
        return e["pos"].get<std::vector<float>>();
    }

    // The corners of the navigation path between two world points (empty on error).
    std::vector<std::vector<float>> navpath(const std::vector<float>& a,
                                            const std::vector<float>& b) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "navpath %g %g %g %g %g %g", a[0], a[1], a[2], b[0], b[1],
                      b[2]);
        nlohmann::json answer = ask(buf);
        if (!answer.contains("corners")) return {};
        return answer["corners"].get<std::vector<std::vector<float>>>();
    }

    // Every trace line written so far (the program flushes each one).
    std::vector<nlohmann::json> trace() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(tracePath());
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return lines;
    }

    // The error and warning log lines of the run so far. A level started directly
    // (not from the start-up scene) has no analytics set up, which it says once.
    std::vector<std::string> problems() const {
        std::vector<std::string> found;
        for (const auto& j : trace()) {
            if (!j.is_object() || j.value("kind", "") != "log") continue;
            const std::string level = j.value("level", ""), text = j.value("text", "");
            if (level == "warning" && text.rfind("analytics: ", 0) == 0) continue;
            if (level == "error" || level == "warning") found.push_back(text);
        }
        return found;
    }

  private:
    std::filesystem::path tracePath() const { return dir_ / "trace.jsonl"; }

    TempDir dir_;
    DriverSession game_;
};
