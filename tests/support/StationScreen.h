#pragma once
// What a player of a puzzle station reads off the screen and does on it, through
// the automation driver: a piece's drawn colour (lit or not against its colour at
// rest), where a point of the world shows, and a tap there. Only `get`, `find`,
// `project` and `tap` are used: nothing is set or called.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/DriverSession.h"

class StationScreen {
  public:
    explicit StationScreen(DriverSession& game) : game_(game) {}

    // The entities under `station` that carry `component`, in the station's order.
    std::vector<std::string> pieces(const std::string& station, const std::string& component) {
        std::vector<std::string> found;
        for (const auto& e : game_.send("with " + component)) {
            const std::string path = e["path"];
            if (path.rfind(station + "/", 0) == 0) found.push_back(path);
        }
        return found;
    }

    std::vector<float> colour(const std::string& piece) {
        nlohmann::json v = game_.send("get " + piece + " MeshRenderer colour")["value"];
        return v.is_array() ? v.get<std::vector<float>>() : std::vector<float>{};
    }

    // Clearly brighter or warmer than the piece at rest.
    static bool lit(const std::vector<float>& now, const std::vector<float>& rest) {
        if (now.size() < 3 || rest.size() < 3) return false;
        float change = 0;
        for (int c = 0; c < 3; ++c) change += std::fabs(now[size_t(c)] - rest[size_t(c)]);
        return change > 0.5f;
    }

    std::vector<float> position(const std::string& entity) {
        return game_.send("find " + entity)["pos"].get<std::vector<float>>();
    }

    // Taps where the world point `p`, raised by `lift`, shows on the screen.
    void tapAt(const std::vector<float>& p, float lift = 0) {
        nlohmann::json s =
            game_.send("project " + num(p[0]) + " " + num(p[1] + lift) + " " + num(p[2]));
        game_.send("tap " + num(s["x"].get<float>()) + " " + num(s["y"].get<float>()));
    }

  private:
    static std::string num(float v) { return std::to_string(v); }
    DriverSession& game_;
};
