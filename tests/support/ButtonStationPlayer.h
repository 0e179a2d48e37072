#pragma once
// Plays a button station through the automation driver as a player would: it
// watches the four buttons while the order hint lights them one after the
// other, noting the order, then taps each button where it shows on the screen
// (the main camera's projection of its cap), in that order. Only the driver's
// `get`, `project`, `step` and `tap` are used: nothing is set or called.
#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/StationScreen.h"

class ButtonStationPlayer {
  public:
    ButtonStationPlayer(DriverSession& game, std::string station)
        : game_(game), screen_(game), buttons_(screen_.pieces(station, "EventClick")) {}

    const std::vector<std::string>& buttons() const { return buttons_; }

    // Watches for up to `seconds` (from just after entry) until every button has
    // lit once; the buttons in the order they lit.
    std::vector<std::string> watchOrder(float seconds) {
        std::vector<std::vector<float>> rest;
        for (const auto& b : buttons_) rest.push_back(screen_.colour(b));
        std::vector<std::string> order;
        const int polls = int(seconds * 30);
        for (int i = 0; i < polls && order.size() < buttons_.size(); ++i) {
            game_.send("step 2");
            for (size_t k = 0; k < buttons_.size(); ++k) {
                if (!StationScreen::lit(screen_.colour(buttons_[k]), rest[k])) continue;
                if (order.empty() || order.back() != buttons_[k]) order.push_back(buttons_[k]);
            }
        }
        return order;
    }

    // Taps each button's cap on the screen, a few frames apart.
    void tapInOrder(const std::vector<std::string>& order) {
        for (const auto& b : order) {
            screen_.tapAt(screen_.position(b), 0.04f);
            game_.send("step 6");
        }
    }

  private:
    DriverSession& game_;
    StationScreen screen_;
    std::vector<std::string> buttons_;
};
