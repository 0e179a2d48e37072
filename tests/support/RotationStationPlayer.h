#pragma once
// Plays a rotation station through the automation driver as a player would: it
// watches the pieces turn, and when the one turning shows its marker lit (in
// its notch) it taps the world; a piece that stands still unlit was paused by a
// tap too late and gets a tap to turn again. Lit is read off the screen: a marker
// clearly brighter than the darkest it has shown. Only `find`, `get`, `project`,
// `step` and `tap` are used: nothing is set or called.
#include <cmath>
#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/StationScreen.h"

class RotationStationPlayer {
  public:
    RotationStationPlayer(DriverSession& game, std::string station)
        : game_(game), screen_(game), station_(std::move(station)),
          pieces_(screen_.pieces(station_, "SpRotation")) {}

    const std::vector<std::string>& pieces() const { return pieces_; }

    // Plays for up to `seconds`; true once every marker is lit and nothing turns.
    bool solve(float seconds) {
        std::vector<float> yaw(pieces_.size()), darkest(pieces_.size(), 1e9f);
        for (size_t k = 0; k < pieces_.size(); ++k) yaw[k] = yawOf(k);
        int current = -1, still = 0;
        for (int i = 0; i < int(seconds * 60); ++i) {
            game_.send("step 1");
            int turning = -1;
            int litCount = 0;
            std::vector<bool> lit(pieces_.size());
            for (size_t k = 0; k < pieces_.size(); ++k) {
                const float now = yawOf(k);
                float d = std::fabs(now - yaw[k]);
                if (d > 180) d = 360 - d;
                if (d > 0.2f) turning = int(k);
                yaw[k] = now;
                const float b = brightness(pieces_[k] + "/Marker");
                darkest[k] = std::min(darkest[k], b);
                lit[k] = b - darkest[k] > 0.5f;
                litCount += lit[k];
            }
            if (turning >= 0) current = turning;
            still = turning >= 0 ? 0 : still + 1;
            if (litCount == int(pieces_.size()) && still > 30) return true;
            if (current < 0) continue;
            const bool turns = turning == current;
            if ((turns && lit[size_t(current)]) || (!turns && !lit[size_t(current)] && still == 15)) {
                screen_.tapAt(screen_.position(station_ + "/Table"), 0.4f);
                game_.send("step 4");
                for (size_t k = 0; k < pieces_.size(); ++k) yaw[k] = yawOf(k);
            }
        }
        return false;
    }

  private:
    float yawOf(size_t k) {
        return game_.send("find " + pieces_[k])["euler"][1].get<float>();
    }
    float brightness(const std::string& piece) {
        const std::vector<float> c = screen_.colour(piece);
        return c.size() < 3 ? 0 : c[0] + c[1] + c[2];
    }

    DriverSession& game_;
    StationScreen screen_;
    std::string station_;
    std::vector<std::string> pieces_;
};
