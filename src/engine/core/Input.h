#pragma once
// The input model: this frame's state of the primary pointer (first finger or
// left mouse button) and of keys, with went-down / went-up edges. The platform
// or the automation driver queues events; the world applies them at frame start.
#include <array>
#include <vector>

#include "engine/core/KeyCode.h"
#include "engine/math/Vec2.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    Vec2 position;  // screen pixels, origin bottom-left
};

class Input {
  public:
    // Queueing (platform, driver, keyboard-as-finger).
    void queuePointer(PointerEvent e) { pendingPointer_.push_back(e); }
    void queueKey(KeyCode key, bool down) { pendingKeys_.push_back({key, down}); }
    // Start of a frame: clears edges, applies queued events. Returns the pointer
    // events of this frame in order, for the UI event system.
    std::vector<PointerEvent> beginFrame();

    bool pointerDown() const { return pointerDown_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }
    Vec2 pointerPosition() const { return pointerPosition_; }

    bool key(KeyCode k) const { return keys_[idx(k)]; }
    bool keyDown(KeyCode k) const { return keysDown_[idx(k)]; }
    bool keyUp(KeyCode k) const { return keysUp_[idx(k)]; }
    // Releases everything held (focus loss).
    void releaseAll();

    // The input of the running world.
    static Input& current();
    static bool getKey(KeyCode k) { return current().key(k); }
    static bool getKeyDown(KeyCode k) { return current().keyDown(k); }
    static bool getKeyUp(KeyCode k) { return current().keyUp(k); }

  private:
    static size_t idx(KeyCode k) { return static_cast<size_t>(k); }
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::vector<PointerEvent> pendingPointer_;
    std::vector<KeyEvent> pendingKeys_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vec2 pointerPosition_{};
    std::array<bool, kKeys> keys_{}, keysDown_{}, keysUp_{};
};

}  // namespace engine
