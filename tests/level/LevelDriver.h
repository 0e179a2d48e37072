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

    // The two ends of every navigation link of the level (a vault or a crawl,
    // switched on only while it runs), in world space as the traversal reads them:
    // height along world up, distance along the link entity's forward direction.
    std::vector<std::pair<std::vector<float>, std::vector<float>>> linkEnds() {
        std::vector<std::pair<std::vector<float>, std::vector<float>>> out;
        for (const auto& e : ask("with NavLink")) {
            const std::string path = e["path"];
            const std::vector<float> p = e["pos"], f = e["forward"];
            auto end = [&](const char* field) {
                const std::vector<float> local = get(path, "NavLink", field);
                return std::vector<float>{p[0] + f[0] * local[2], p[1] + local[1],
                                          p[2] + f[2] * local[2]};
            };
            out.emplace_back(end("start"), end("end"));
        }
        return out;
    }

    // Whether `b` can be walked to from `a`, on foot and across the level's links.
    bool reachable(const std::vector<float>& a, const std::vector<float>& b) {
        auto reaches = [&](const std::vector<float>& from, const std::vector<float>& to) {
            auto corners = navpath(from, to);
            return !corners.empty() && flatDistance(corners.back(), to) < 0.5f;
        };
        auto links = linkEnds();
        std::vector<std::vector<float>> frontier = {a};
        std::vector<bool> crossed(links.size(), false);
        while (!frontier.empty()) {
            const std::vector<float> at = frontier.back();
            frontier.pop_back();
            if (reaches(at, b)) return true;
            for (size_t i = 0; i < links.size(); ++i) {
                if (crossed[i]) continue;
                const auto& [s, e] = links[i];
                if (reaches(at, s))
                    frontier.push_back(e), crossed[i] = true;
                else if (reaches(at, e))
                    frontier.push_back(s), crossed[i] = true;
            }
        }
        return false;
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
