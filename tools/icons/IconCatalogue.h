#pragma once
// The game's interface icons, each painted from shapes: the counters' heart,
// coin (a round fruit-gold token), key and captive, the tutorial's hand pointer, an arrow,
// the joystick's ring and knob, and the question and exclamation marks above an
// enemy's head, and for the off-screen indicators the arrows, a frame and one
// icon per target kind (house, chili, magnet, enemy, cage). Written as
// UI/Icons/<name>.png.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Picture.h"

namespace icons {

struct Icon {
    std::string name;
    std::function<Picture(int size)> paint;
};

struct IconCatalogue {
    static const std::vector<Icon>& all();
    static std::filesystem::path fileFor(const std::filesystem::path& out, const Icon& icon);
};

}  // namespace icons
