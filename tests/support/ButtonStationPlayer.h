#pragma once
// Plays a button station through the automation driver as a player would: it
// watches the four buttons while the order hint lights them one after the
// other, noting the order, then taps each button where it shows on the screen
// (the main camera's projection of its cap), in that order. Only the driver's
// `get`, `project`, `step` and `tap` are used: nothing is set or called.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/DriverSession.h"

class ButtonStationPlayer {
  public:
    ButtonStationPlayer(DriverSession& game, std::string station)
        : game_(game), station_(std::move(station)) {
        for (const auto& e : game_.send("with EventClick")) {
            const std::string path = e["path"];
            if (path.rfind(station_ + "/", 0) == 0) buttons_.push_back(path);
        }
    }

    const std::vector<std::string>& buttons() const { return buttons_; }

    // Watches for up to `seconds` (from just after entry) until every button has
    // lit once; the buttons in the order they lit.
    std::vector<std::string> watchOrder(float seconds) {
        std::vector<std::vector<float>> rest;
        for (const auto& b : buttons_) rest.push_back(colour(b));
        std::vector<std::string> order;
        const int polls = int(seconds * 30);
        for (int i = 0; i < polls && order.size() < buttons_.size(); ++i) {
            game_.send("step 2");
            for (size_t k = 0; k < buttons_.size(); ++k) {
                if (!lit(colour(buttons_[k]), rest[k])) continue;
                if (order.empty() || order.back() != buttons_[k]) order.push_back(buttons_[k]);
            }
        }
        return order;
    }

    // Taps each button's cap on the screen, a few frames apart.
    void tapInOrder(const std::vector<std::string>& order) {
        for (const auto& b : order) {
            nlohmann::json at = game_.send("find " + b);
            const std::vector<float> p = at["pos"].get<std::vector<float>>();
            nlohmann::json s = game_.send("project " + num(p[0]) + " " + num(p[1] + 0.04f) + " " +
                                          num(p[2]));
            game_.send("tap " + num(s["x"].get<float>()) + " " + num(s["y"].get<float>()));
            game_.send("step 6");
        }
    }

  private:
    static std::string num(float v) { return std::to_string(v); }
    std::vector<float> colour(const std::string& button) {
        nlohmann::json v = game_.send("get " + button + " MeshRenderer colour")["value"];
        return v.is_array() ? v.get<std::vector<float>>() : std::vector<float>{};
    }
    // Clearly brighter than the button at rest.
    static bool lit(const std::vector<float>& now, const std::vector<float>& rest) {
        if (now.size() < 3 || rest.size() < 3) return false;
        float change = 0;
        for (int c = 0; c < 3; ++c) change += std::fabs(now[size_t(c)] - rest[size_t(c)]);
        return change > 0.5f;
    }

    DriverSession& game_;
    std::string station_;
    std::vector<std::string> buttons_;
};
