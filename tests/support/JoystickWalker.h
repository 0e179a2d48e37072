#pragma once
// A player's thumb on the joystick, through the automation driver: presses the
// joystick area, then steers the character along the navigation path to a goal,
// looking at where the character stands before every correction.
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/DriverSession.h"

inline float flatDistance(const std::vector<float>& a, const std::vector<float>& b) {
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

class JoystickWalker {
  public:
    // `x`, `y`: where the thumb rests (screen pixels from the bottom-left); `reach`: how
    // far it moves from there, in pixels (beyond the ring's edge steers at full speed).
    JoystickWalker(DriverSession& game, std::string character, float x, float y, float reach)
        : game_(game), character_(std::move(character)), x_(x), y_(y), reach_(reach) {}

    std::vector<float> position() {
        nlohmann::json e = game_.send("find " + character_);
        if (!e.is_object()) return {};
        return e["pos"].get<std::vector<float>>();
    }

    // Asked before every correction with where the character stands; returning
    // false stops the walk there (walkTo then returns false, the thumb still down).
    void setWatch(std::function<bool(const std::vector<float>&)> keepGoing) {
        keepGoing_ = std::move(keepGoing);
    }
    bool interrupted() const { return interrupted_; }

    // Walks to within `within` of `goal` (flat distance); false when no path is
    // found, the character stops getting closer or the watch stops it.
    // A thumb caught on a tight corner (it cut the corner and now pushes into the
    // wall) looks for the way again from where it stands, as a player would, and
    // then takes the corners closely.
    bool walkTo(const std::vector<float>& goal, float within) {
        interrupted_ = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<float> from = position();
            if (from.empty()) return false;
            nlohmann::json path = game_.send("navpath " + coords(from) + " " + coords(goal));
            if (!path.contains("corners")) return false;
            auto corners = path["corners"].get<std::vector<std::vector<float>>>();
            if (corners.empty() || flatDistance(corners.back(), goal) > 0.05f)
                corners.push_back(goal);
            press();
            bool arrived = true;
            for (size_t i = 1; i < corners.size() && arrived; ++i) {
                const bool last = i + 1 == corners.size();
                arrived =
                    reach(last ? corners[i] : wide(corners[i - 1], corners[i], corners[i + 1]),
                          last           ? within
                          : attempt == 0 ? 0.3f
                                         : 0.1f);
            }
            if (arrived) return true;
            if (interrupted_) return false;
        }
        return false;
    }

    // One correction straight towards `goal`, whatever lies between (two frames).
    void steerToward(const std::vector<float>& goal) {
        press();
        const std::vector<float> at = position();
        if (at.empty()) return;
        const float d = flatDistance(at, goal);
        if (d < 1e-3f) return;
        const float dx = (goal[0] - at[0]) / d, dz = (goal[2] - at[2]) / d;
        game_.send("pointer move " + pixel(x_ + dx * reach_, y_ + dz * reach_));
        game_.send("step 2");
    }

    bool pressed() const { return down_; }
    void press() {
        if (down_) return;
        game_.send("pointer down " + pixel(x_, y_));
        game_.send("step 2");
        down_ = true;
    }
    // Stops with the thumb down, so the character stands (a lifted thumb would
    // crouch): the thumb lifts for one frame, shorter than the crouch waits, and
    // comes down again where the ring then centres on it.
    void hold() {
        if (down_) {
            game_.send("pointer up " + pixel(x_, y_));
            game_.send("step 1");
        }
        game_.send("pointer down " + pixel(x_, y_));
        game_.send("step 1");
        down_ = true;
    }
    void release() {
        if (!down_) return;
        game_.send("pointer up " + pixel(x_, y_));
        game_.send("step 2");
        down_ = false;
    }

  private:
    bool reach(const std::vector<float>& goal, float within) {
        float best = 1e9f;
        int sinceCloser = 0;
        for (int tries = 0; tries < 1500; ++tries) {
            std::vector<float> at = position();
            if (at.empty()) return false;
            float d = flatDistance(at, goal);
            if (d <= within) return true;
            if (keepGoing_ && !keepGoing_(at)) {
                interrupted_ = true;
                return false;
            }
            if (d < best - 0.01f) {
                best = d;
                sinceCloser = 0;
            } else if (++sinceCloser > 60) {
                return false;
            }
            // Screen right is world +x, screen up is world +z.
            float dx = (goal[0] - at[0]) / d, dz = (goal[2] - at[2]) / d;
            game_.send("pointer move " + pixel(x_ + dx * reach_, y_ + dz * reach_));
            game_.send("step 2");
        }
        return false;
    }

    // A corner of the way taken a little wide: the wall it turns round lies inside
    // the turn, so the aim moves a quarter metre the other way.
    static std::vector<float> wide(const std::vector<float>& before, const std::vector<float>& at,
                                   const std::vector<float>& after) {
        const float a = flatDistance(before, at), b = flatDistance(after, at);
        if (a < 1e-3f || b < 1e-3f) return at;
        const float ux = (before[0] - at[0]) / a + (after[0] - at[0]) / b;
        const float uz = (before[2] - at[2]) / a + (after[2] - at[2]) / b;
        const float u = std::hypot(ux, uz);
        if (u < 1e-3f) return at;  // straight on
        return {at[0] - ux / u * 0.25f, at[1], at[2] - uz / u * 0.25f};
    }

    static std::string pixel(float x, float y) {
        return std::to_string(x) + " " + std::to_string(y);
    }
    static std::string coords(const std::vector<float>& p) {
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    }

    DriverSession& game_;
    std::string character_;
    float x_, y_, reach_;
    bool down_ = false;
    bool interrupted_ = false;
    std::function<bool(const std::vector<float>&)> keepGoing_;
};
