#pragma once
// The autoplay's finger on the screen: every touch goes into the engine's input
// queue exactly as the platform delivers a player's, so the joystick, the buttons
// and the panels answer it as they answer a player. It presses low in the middle
// of the screen (the ring comes there) and pushes to just inside the ring's edge,
// as it shows on the screen, towards the way it wants to go; the direction on the
// screen is the world direction as the main camera shows it.
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {
class World;
}

class Thumb {
  public:
    explicit Thumb(engine::World& world) : world_(world) {}

    bool down() const { return down_; }
    // Presses at the rest point (the ring centres there).
    void press();
    // Pushes towards the world direction `towards` from `from` (pressing first).
    void steer(engine::Vec3 from, engine::Vec3 towards);
    void release();
    // A tap at a screen point: down, then up a frame later.
    void tapDown(engine::Vec2 at);
    void tapUp(engine::Vec2 at);

    engine::Vec2 rest() const;
    float reach() const;

    static constexpr float kPushInside = 0.97f;  // of the ring's radius

  private:
    bool ring(engine::Vec2& centre, float& radius) const;
    engine::World& world_;
    bool down_ = false;
    bool justPressed_ = false;
};
