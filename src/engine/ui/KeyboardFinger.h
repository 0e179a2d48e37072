#pragma once
// The keyboard as a second way to steer: while arrow keys or WASD are held, a
// virtual finger presses at a registered on-screen point (the joystick's ring)
// and moves from there towards the held direction by the point's reach; letting
// go of every direction key lifts it. The finger's events go through the event
// system like a real finger's, so whatever handles touches there follows unchanged.
//
// One anchor at a time: the latest registration wins, and it is dropped when its
// owner is destroyed. An anchor that reports nothing (its element hidden) lifts a
// finger that is down and keeps it up.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

namespace engine::ui {

class RectTransform;

class KeyboardFinger {
  public:
    struct Anchor {
        Vec2 centre;  // screen pixels
        float reach;  // screen pixels the finger moves for a full key press
    };
    using AnchorSource = std::function<std::optional<Anchor>()>;

    // Registers the point the finger presses at; `owner` bounds its life.
    void setAnchor(const Component& owner, AnchorSource source);
    // The centre of `ring` on screen, reaching to its edge (half its smaller side);
    // nothing while the ring's parent (the joystick's panel) is inactive. The ring
    // itself may be hidden: a floating joystick shows it where the finger presses.
    void setAnchor(RectTransform& ring);
    // Removes the anchor registered by `owner` (a finger that is down is lifted
    // on the next frame).
    void clearAnchor(const Component& owner);
    bool hasAnchor() const { return static_cast<bool>(owner_); }

    // The direction the held keys ask for (length 1, or zero).
    static Vec2 heldDirection(const Input& input);

    // This frame's finger events from the keys held now. `blocked` (a text field
    // has the keyboard) lifts the finger and keeps it up.
    std::vector<PointerEvent> update(const Input& input, bool blocked);
    bool isDown() const { return down_; }
    Vec2 position() const { return position_; }

  private:
    Ref<Component> owner_;
    AnchorSource source_;
    bool down_ = false;
    Vec2 pressCentre_{};
    Vec2 position_{};
};

}  // namespace engine::ui
