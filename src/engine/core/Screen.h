#pragma once
// Size of the screen in pixels (the window's drawable area, or the size given to
// a headless run). Canvas layout and hit testing read it; the platform writes it.
namespace engine {

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
};

}  // namespace engine
