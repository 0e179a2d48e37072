#include "app/WindowedRun.h"

// Window support arrives with the platform layer; until then a windowed run
// says so clearly and the game runs headless.
struct WindowedRun::Parts {};

WindowedRun::WindowedRun() = default;
WindowedRun::~WindowedRun() = default;

bool WindowedRun::open(engine::World&, const Options&, std::string& error) {
    error = "this build has no window yet; run with --headless";
    return false;
}

void WindowedRun::frame(engine::World&) {}

bool WindowedRun::screenshot(const std::string&, std::string& error) {
    error = "screenshots need a window";
    return false;
}
