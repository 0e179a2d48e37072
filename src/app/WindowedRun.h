#pragma once
// The windowed side of a run: the window, the renderer and the sound device.
#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

class WindowedRun {
  public:
    WindowedRun();
    ~WindowedRun();
    bool open(engine::World& world, const Options& options, std::string& error);
    // One frame: events, a world step while focused, drawing, present.
    void frame(engine::World& world);
    bool closed() const { return closed_; }
    bool screenshot(const std::string& file, std::string& error);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    bool closed_ = false;
};
