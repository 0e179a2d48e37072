#pragma once
// The keyboard as a finger on the on-screen joystick: while arrow keys or WASD
// are held, a pointer goes down at the joystick ring's centre and moves towards
// the held direction(s) by the ring's radius; it goes up when all are released.
// Everything the joystick does with a real finger then follows unchanged.
//
// The joystick plugs in its ring with setRingProvider (centre and radius in
// screen pixels); without a provider, or while it answers nullopt, the keyboard
// finger stays up. It never fights a real finger: while a real pointer is held
// it does nothing, and a real pointer going down lifts it first (yield()).
//
// One per world: world.systemOrAdd<KeyboardFinger>(). The platform feeds it the
// held keys every frame before the world steps.
#include <functional>
#include <optional>
#include <utility>

#include "engine/Input.h"
#include "engine/Vec2.h"
#include "engine/WorldSystem.h"

namespace engine {

class KeyboardFinger : public WorldSystem {
  public:
    using RingProvider = std::function<std::optional<std::pair<Vec2, float>>()>;
    struct Keys {
        bool up = false, down = false, left = false, right = false;
    };

    void setRingProvider(RingProvider provider) { provider_ = std::move(provider); }
    bool hasRingProvider() const { return static_cast<bool>(provider_); }

    // One frame: the direction keys held now and whether a real pointer is held.
    // Queues this frame's pointer events on `input`.
    void update(const Keys& keys, bool realPointerHeld, Input& input);
    // A real pointer is about to go down: lifts the keyboard finger first.
    void yield(Input& input);
    // Forgets the finger without an event (after Input::releaseAll lifted it).
    void reset() { active_ = false; }

    bool active() const { return active_; }
    Vec2 position() const { return position_; }

  private:
    RingProvider provider_;
    bool active_ = false;
    Vec2 position_{};
};

}  // namespace engine
