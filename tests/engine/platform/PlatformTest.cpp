// The window's events fed into the input model: mouse and the first finger as
// the primary pointer (origin bottom-left), keys, the keyboard acting as a
// finger on the joystick, focus loss releasing everything, and closing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "support/UnderDisplay.h"

using namespace engine;

namespace {

// Fixture that queues made-up SDL events with its static helpers, then lets frame() carry them
// through Platform into the world's input. Each test calls open() first, because the expected
// positions rest on its 200 by 400 window.
class PlatformEvents : public ::testing::Test {
  protected:
    void open() {
        std::string error;
        ASSERT_TRUE(platform.open({200, 400, false}, error)) << error;
        ASSERT_EQ(Screen::width, 200);
        ASSERT_EQ(Screen::height, 400);
        // What the X server says as the window appears (pointer entering) is not ours.
        for (int i = 0; i < 5; ++i) {
            // Waits give the window system about 100 ms in all to deliver its opening events;
            // pumping and beginning a frame each round uses them up, so they don't appear in a
            // test's first frame().
            SDL_Delay(20);
            platform.pumpEvents(world);
            world.input().beginFrame();
        }
        // Drops whatever is still queued in SDL, so from here on the tests count on seeing just
        // the events they push.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // SDL copies the event into its queue, so the address of a by-value parameter is enough. A
    // result of 1 means queued; 0 means filtered out and a negative value an error.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Takes window pixels as SDL gives them, with y counted down from the top.
    static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // Positions are fractions of the window from 0 to 1, with y counted down from the top, unlike
    // the pixels mouse() takes.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    static void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
    // Sets the keycode alone; the scancode stays zero, so the expected keys must be found by
    // keycode.
    static void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        push(e);
    }
    // One frame's events, as the world sees them.
    std::vector<PointerEvent> frame() {
        // Pumping comes before beginFrame(), which hands out what was gathered. The result must be
        // true here, so a test that closes the window has to call pumpEvents() itself.
        EXPECT_TRUE(platform.pumpEvents(world));
        return world.input().beginFrame();
    }

    Platform platform;
    World world;
};

}  // namespace

TEST_F(PlatformEvents, MouseAndFirstFingerArePrimaryPointerInScreenPixelsFromTheBottomLeft) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    mouse(SDL_MOUSEBUTTONDOWN, 50, 100);
    motion(60, 110);
    mouse(SDL_MOUSEBUTTONDOWN, 70, 120, SDL_BUTTON_RIGHT);  // not the primary pointer
    auto events = frame();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].phase, PointerPhase::Down);
    // The y axis is flipped: 400 - 100 = 300, and for the motion 400 - 110 = 290.
    EXPECT_EQ(events[0].position, (Vec2{50, 300}));
    EXPECT_EQ(events[1].position, (Vec2{60, 290}));
    EXPECT_TRUE(world.input().pointerDown());

    // A finger while the mouse is held is a second pointer: ignored.
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    // Finger 7 is already down when the mouse lets go, yet it does not take over: the frame holds
    // the mouse's Up and no new Down.
    mouse(SDL_MOUSEBUTTONUP, 60, 110);
    events = frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
    EXPECT_TRUE(world.input().pointerUp());

    finger(SDL_FINGERDOWN, 3, 0.25f, 0.75f);
    finger(SDL_FINGERDOWN, 4, 0.9f, 0.9f);  // second finger: ignored
    finger(SDL_FINGERMOTION, 4, 0.8f, 0.8f);
    finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f);
    events = frame();
    ASSERT_EQ(events.size(), 2u);
    // Fractions scale by the window size before the flip: 0.25 * 200 = 50 and 400 - 0.75 * 400 =
    // 100.
    EXPECT_EQ(events[0].position, (Vec2{50, 100}));
    EXPECT_EQ(events[1].position, (Vec2{100, 200}));
    finger(SDL_FINGERUP, 4, 0.8f, 0.8f);
    EXPECT_TRUE(frame().empty());
    finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    events = frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
}

TEST_F(PlatformEvents, KeysArriveAndFocusLossReleasesEverythingAndPauses) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    key(SDL_KEYDOWN, SDLK_SPACE);
    key(SDL_KEYDOWN, SDLK_e);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    frame();
    EXPECT_TRUE(world.input().keyDown(KeyCode::Space));
    EXPECT_TRUE(world.input().key(KeyCode::E));
    EXPECT_TRUE(world.input().pointerHeld());
    EXPECT_TRUE(platform.focused());

    window(SDL_WINDOWEVENT_FOCUS_LOST);
    auto events = frame();
    EXPECT_FALSE(platform.focused());
    // No button release was pushed, so this Up comes from the focus loss itself.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, PointerPhase::Up);
    EXPECT_FALSE(world.input().key(KeyCode::Space));
    EXPECT_TRUE(world.input().keyUp(KeyCode::E));
    EXPECT_FALSE(world.input().pointerHeld());

    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    EXPECT_TRUE(platform.focused());

    window(SDL_WINDOWEVENT_CLOSE);
    // Pumped directly because a close request makes the result false, which frame() would count as
    // a failure.
    EXPECT_FALSE(platform.pumpEvents(world));
}

