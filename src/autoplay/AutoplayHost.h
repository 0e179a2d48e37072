#pragma once
// What the autoplay needs of the program that runs it: the world, one frame of
// the program's own loop (so a windowed run still draws and reads its window) and
// whether the run has been ended from outside (the window closed).
#include <functional>

namespace engine {
class World;
}

struct AutoplayHost {
    engine::World& world;
    std::function<void()> frame;
    std::function<bool()> stopped;
};
