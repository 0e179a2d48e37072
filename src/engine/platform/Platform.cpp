/*
 * Owns one SDL window with its OpenGL context and turns SDL events into queued input for a world.
 * open() builds everything in stages and hands each failure after the window attempt to close(),
 * which copes with a half-built state. pumpEvents() then drains the event queue, converting
 * positions with the Screen size that updateScreenSize() keeps current. The flags mouseHeld_ and
 * fingerHeld_ decide which press owns the single pointer. Without an open window, present() and
 * setFullscreen() do nothing and pumpEvents() returns false.
 */
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <optional>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Input.h"
#include "engine/core/KeyCode.h"
#include "engine/services/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// The header stores the window as void*, which keeps SDL out of it; this cast brings the type
// back.
SDL_Window* win(void* w) {
    return static_cast<SDL_Window*>(w);
}

// Letters and digits map by their distance from the first one, so KeyCode must keep A to Z and
// Alpha0 to Alpha9 consecutive: SDLK_c becomes KeyCode::A + 2. Both Enter keys and both Shift keys
// share one code each. A key not listed gives nullopt, and pumpEvents() drops it.
std::optional<KeyCode> keyFromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(int(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::LeftShift;
        case SDLK_F11:
            return KeyCode::F11;
        default:
            return std::nullopt;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver is unloaded when the window closes, so the leak checker at exit
// could no longer name it; keeping it mapped lets the suppressions below apply.
void keepDriversMapped() {
    // Names are gathered first and opened afterwards, so dlopen does not run inside the walk over
    // the loader's list.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string_view::npos)
                static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        &names);
    // RTLD_NOLOAD finds a library only if it is already loaded; RTLD_NODELETE then marks it to
    // stay mapped after its last close.
    for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keepDriversMapped() {}
#endif

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Allocations the system's GL driver and D-Bus library keep until exit are theirs, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libdbus-1.so\n";
}
// Keeps the leak checker from printing the list of suppressions it matched.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

Platform::Platform() = default;
Platform::~Platform() {
    close();
}

// With a window already open this succeeds at once and ignores the options. A failure leaves
// neither window nor context behind, so open() can be called again.
bool Platform::open(const WindowOptions& options, std::string& error) {
    if (window_) return true;
    // One press is one pointer: no mouse events made from touches and no
    // touches made from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A fullscreen window stays visible when the focus moves to another window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Video started elsewhere in the process is left running: ownsVideo_ is set only when it was
    // started here, and close() shuts it down only then.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    // These attributes have to be set before SDL_CreateWindow and SDL_GL_CreateContext, which read
    // them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int w = options.width > 0 ? options.width : 540;
    int h = options.height > 0 ? options.height : 960;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // With depth and stencil the renderer can draw frames straight into the window;
    // a system without such a window gets a plain one (frames are then drawn
    // off-screen and copied in).
    SDL_Window* window = nullptr;
    // The first pass asks for 24 depth and 8 stencil bits, the second for 0 and 0.
    for (int bits : {1, 0}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24 * bits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8 * bits);
        window = SDL_CreateWindow("Tiptoe Rescue", SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (window) break;
    }
    if (!window) {
        // The message is copied before close(), whose own SDL calls could replace it.
        error = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    // Stored before the context is made, so that close() can destroy the window if the context
    // fails.
    window_ = window;
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = ctx;
    SDL_GL_MakeCurrent(window, ctx);
    // The driver is loaded by the time a context exists, so its library can be found now.
    keepDriversMapped();
    // The version comes as ten times the major number plus the minor one, so 3.3 is 33, and 21 is
    // reported as "2.1". It is asked of the current context, hence after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; this system offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        close();
        return false;
    }
    // Adaptive vsync, else plain vsync; neither is fine too (software GL).
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // Clears what an earlier window left: with quit_ still set, the first pumpEvents() would
    // return false.
    focused_ = true;
    quit_ = false;
    mouseHeld_ = fingerHeld_ = false;
    updateScreenSize();
    Log::info("window " + std::to_string(Screen::width) + " x " + std::to_string(Screen::height) +
              " pixels, " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// The context goes before the window it was made for, and video last. Clearing the handles and
// ownsVideo_ makes a repeated call harmless, such as the destructor's after an explicit close().
void Platform::close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(win(window_));
    context_ = nullptr;
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void Platform::present() {
    if (window_) SDL_GL_SwapWindow(win(window_));
}

bool Platform::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also
    // holds for the mode that setFullscreen() uses.
    return window_ && (SDL_GetWindowFlags(win(window_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Platform::setFullscreen(bool on) {
    if (!window_) return;
    SDL_SetWindowFullscreen(win(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    updateScreenSize();
}

void Platform::updateScreenSize() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win(window_), &w, &h);
    // A zero size is ignored, and Screen keeps its last usable one.
    if (w > 0 && h > 0) {
        Screen::width = w;
        Screen::height = h;
    }
}

// Needs an open window. Example: 540 x 960 points shown on 1080 x 1920 pixels scale by 2, so (100,
// 200) becomes (200, 1520), the height being (960 - 200) * 2.
Platform::PointerPos Platform::fromWindow(int x, int y) const {
    // Window coordinates (top-left origin, in points) -> drawable pixels, bottom-left origin.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(win(window_), &ww, &wh);
    float sx = ww > 0 ? float(Screen::width) / float(ww) : 1.0f;
    float sy = wh > 0 ? float(Screen::height) / float(wh) : 1.0f;
    return {float(x) * sx, float(wh - y) * sy};
}

// Handles the whole queue even after a quit event; quit_ stays set, so later calls return false
// too until open() makes a new window.
bool Platform::pumpEvents(World& world) {
    if (!window_) return false;
    Input& input = world.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        // The release of a held button or key may go to another window. The flags
                        // are cleared together with the input, or a stale one would block the next
                        // press; a late button-up then finds mouseHeld_ false and queues nothing.
                        input.releaseAll();
                        mouseHeld_ = fingerHeld_ = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateScreenSize();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quit_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // A second guard beside the hints: SDL marks mouse events made from touches with
                // this id.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                // The first press owns the pointer until its release; a mouse press during a
                // touch, or the reverse, is dropped.
                if (!fingerHeld_ && !mouseHeld_) {
                    PointerPos p = fromWindow(e.button.x, e.button.y);
                    input.queuePointer({PointerPhase::Down, {p.x, p.y}});
                    mouseHeld_ = true;
                }
                break;
            case SDL_MOUSEMOTION:
                // Moves count only while the button is held, so hovering queues nothing.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
                {
                    PointerPos p = fromWindow(e.motion.x, e.motion.y);
                    input.queuePointer({PointerPhase::Move, {p.x, p.y}});
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (mouseHeld_) {
                    PointerPos p = fromWindow(e.button.x, e.button.y);
                    input.queuePointer({PointerPhase::Up, {p.x, p.y}});
                    mouseHeld_ = false;
                }
                break;
            case SDL_FINGERDOWN:
                if (!fingerHeld_ && !mouseHeld_) {
                    fingerHeld_ = true;
                    // Remembered so that the motion and release of a second finger can be told
                    // apart and ignored.
                    finger_ = e.tfinger.fingerId;
                    // SDL gives touches as fractions of the window with y downwards, so y is
                    // flipped: 0.25 on a height of 960 becomes 720.
                    input.queuePointer({PointerPhase::Down,
                                        {e.tfinger.x * float(Screen::width),
                                         (1.0f - e.tfinger.y) * float(Screen::height)}});
                }
                break;
            case SDL_FINGERMOTION:
                if (fingerHeld_ && e.tfinger.fingerId == finger_)
                    input.queuePointer({PointerPhase::Move,
                                        {e.tfinger.x * float(Screen::width),
                                         (1.0f - e.tfinger.y) * float(Screen::height)}});
                break;
            case SDL_FINGERUP:
                if (fingerHeld_ && e.tfinger.fingerId == finger_) {
                    input.queuePointer({PointerPhase::Up,
                                        {e.tfinger.x * float(Screen::width),
                                         (1.0f - e.tfinger.y) * float(Screen::height)}});
                    fingerHeld_ = false;
                }
                break;
            case SDL_TEXTINPUT:
                // Text goes straight to the event system, not through the input queue.
                ui::EventSystem::of(world).textInput(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                // Dropping repeats means a held key is queued once and a held F11 toggles once.
                // F11 itself is still queued as a key afterwards.
                if (down && e.key.repeat) break;
                if (down && e.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen());
                if (auto k = keyFromSdl(e.key.keysym.sym)) input.queueKey(*k, down);
                break;
            }
            default:
                break;
        }
    }
    return !quit_;
}

}  // namespace engine
