#pragma once
// The windowed side of a run: the window and its input, the renderer, and the
// real-time frame clock (or, given --dt, a fixed frame time, for repeatable pictures). While the window has no focus the world does not step
// (the game pauses); the last picture is still shown.
#include <functional>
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
    // Runs `then` once, right after the first frame is on screen.
    void afterFirstFrame(std::function<void()> then) { afterFirstFrame_ = std::move(then); }
    // Saves the last drawn frame as PNG.
    bool screenshot(const std::string& file, std::string& error);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    bool closed_ = false;
    std::function<void()> afterFirstFrame_;
};
