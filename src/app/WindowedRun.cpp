#include "app/WindowedRun.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/core/World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasSystem.h"

using namespace engine;

namespace {

// With TIPTOE_FIRST_FRAME_STAMP=FILE the wall clock (CLOCK_REALTIME, nanoseconds) at
// the return of the first buffer swap is written to FILE, for bench/first_frame.sh.
void stampFirstFrame() {
    const char* file = std::getenv("TIPTOE_FIRST_FRAME_STAMP");
    if (!file) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(f);
    }
}

}  // namespace

struct WindowedRun::Parts {
    Platform platform;
    World* world = nullptr;
    Uint64 lastTick = 0;
    bool wasFocused = true;
    bool presented = false;
    float fixedDt = 0;  // > 0: each frame steps by it, whatever the clock says
};

WindowedRun::WindowedRun() : parts_(std::make_unique<Parts>()) {}

WindowedRun::~WindowedRun() {
    // GL objects go while their context still exists.
    if (parts_->world)
        if (Renderer* r = parts_->world->system<Renderer>()) r->releaseGpu();
    parts_->platform.close();
    // Nothing else of SDL left running: let it release everything it holds.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool WindowedRun::open(World& world, const Options& options, std::string& error) {
    WindowOptions w;
    w.width = options.windowWidth;
    w.height = options.windowHeight;
    w.fullscreen = options.fullscreen;
    if (!parts_->platform.open(w, error)) return false;
    parts_->world = &world;
    // Screenshots read the last frame after it was shown: only runs that can take
    // one (at the end, or by a script's command) keep it.
    world.systemOrAdd<Renderer>().setFrameKept(!options.screenshot.empty() ||
                                               !options.script.empty());
    Renderer::canvasSource = &ui::CanvasSystem::fillDrawList;
    parts_->lastTick = SDL_GetPerformanceCounter();
    if (options.dtGiven) parts_->fixedDt = options.dt;
    return true;
}

void WindowedRun::frame(World& world) {
    Parts& p = *parts_;
    if (closed_) return;
    if (!p.platform.pumpEvents(world)) {
        closed_ = true;
        return;
    }
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = float(double(now - p.lastTick) / double(SDL_GetPerformanceFrequency()));
    p.lastTick = now;
    if (p.fixedDt > 0) dt = p.fixedDt;
    bool focused = p.platform.focused();
    if (focused && p.wasFocused) {
        // The world counts a long frame as at most Time::maximumDeltaTime; a frame is never zero.
        world.step(std::max(dt, 1e-4f));
    } else {
        // Paused: time away is not game time; keep showing the picture.
        world.systemOrAdd<Renderer>().draw();
        if (!focused) SDL_Delay(30);
    }
    if (focused != p.wasFocused)
        if (AudioSystem* audio = world.system<AudioSystem>()) audio->setPaused(!focused);
    p.wasFocused = focused;
    p.platform.present();
    if (!p.presented) {
        p.presented = true;
        stampFirstFrame();
        if (afterFirstFrame_) std::exchange(afterFirstFrame_, nullptr)();
    }
}

bool WindowedRun::screenshot(const std::string& file, std::string& error) {
    Renderer* r = parts_->world ? parts_->world->system<Renderer>() : nullptr;
    if (!r) {
        error = "cannot save a screenshot: nothing has been drawn";
        return false;
    }
    return r->saveScreenshot(file, error);
}
