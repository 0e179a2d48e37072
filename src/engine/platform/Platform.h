#pragma once
// The window and its input on SDL2: a portrait window (resizable, F11 toggles
// fullscreen, high-DPI aware: Screen::width/height hold the drawable size in
// pixels), an OpenGL 3.3 core context through libepoxy with vsync where there is
// one, and the events of touch, mouse and keyboard fed into the world's input.
//
// Pointers: the first finger, or else the left mouse button, is the primary
// pointer, in screen pixels with the origin at the bottom-left. SDL's mouse
// events made up from touches (and touches made up from the mouse) are ignored,
// so one press is one pointer. Keys go to the input model (the canvas event
// system turns arrow keys and WASD into a finger on the joystick); typed text
// goes to the focused text field. Losing focus releases every pointer and key.
#include <string>

namespace engine {

class World;

struct WindowOptions {
    int width = 540, height = 960;
    bool fullscreen = false;
};

class Platform {
  public:
    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Opens the window and its GL context; false with `error` when it cannot.
    bool open(const WindowOptions& options, std::string& error);
    // This frame's SDL events -> world.input(); false when the window is closed or
    // quitting was asked for.
    bool pumpEvents(World& world);
    // The app stops advancing the world while false (focus loss pauses the game).
    bool focused() const { return focused_; }
    void present();
    void close();

    bool isOpen() const { return window_ != nullptr; }
    bool fullscreen() const;
    void setFullscreen(bool on);

  private:
    void updateScreenSize();
    struct PointerPos {
        float x, y;
    };
    PointerPos fromWindow(int x, int y) const;

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    bool focused_ = true;
    bool quit_ = false;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    long long finger_ = 0;
    bool ownsVideo_ = false;
};

}  // namespace engine
