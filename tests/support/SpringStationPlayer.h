#pragma once
// Plays a spring-key station through the automation driver as a player would:
// the key to push is the one with the bobbing hint over it; when that key shows
// lit (in its zone at the slot's end) it taps the world, and a tap that came too
// late only sends the key back to its start to try again. Lit is read off the
// screen: a key clearly brighter than the darkest it has shown. Only `find`,
// `get`, `project`, `step` and `tap` are used: nothing is set or called.
#include <algorithm>
#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/StationScreen.h"

class SpringStationPlayer {
  public:
    SpringStationPlayer(DriverSession& game, std::string station)
        : game_(game), screen_(game), keys_(screen_.pieces(station, "PropSpringKey")) {}

    const std::vector<std::string>& keys() const { return keys_; }

    // Plays for up to `seconds`; true once every key is lit and no hint shows.
    bool solve(float seconds) {
        std::vector<float> darkest(keys_.size(), 1e9f);
        int calm = 0;
        for (int i = 0; i < int(seconds * 60); ++i) {
            game_.send("step 1");
            int hinted = -1, litCount = 0;
            std::vector<bool> lit(keys_.size());
            for (size_t k = 0; k < keys_.size(); ++k) {
                if (game_.send("find " + keys_[k] + "/Tip").value("active", false)) hinted = int(k);
                const float b = brightness(keys_[k]);
                darkest[k] = std::min(darkest[k], b);
                lit[k] = b - darkest[k] > 0.5f;
                litCount += lit[k];
            }
            calm = hinted < 0 ? calm + 1 : 0;
            if (litCount == int(keys_.size()) && calm > 30) return true;
            if (hinted < 0 || !lit[size_t(hinted)]) continue;
            screen_.tapAt(screen_.position(keys_[size_t(hinted)]), 0.1f);
            game_.send("step 4");
        }
        return false;
    }

  private:
    float brightness(const std::string& key) {
        const std::vector<float> c = screen_.colour(key);
        return c.size() < 3 ? 0 : c[0] + c[1] + c[2];
    }

    DriverSession& game_;
    StationScreen screen_;
    std::vector<std::string> keys_;
};
