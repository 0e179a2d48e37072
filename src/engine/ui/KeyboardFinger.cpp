/*
 * Turns held direction keys into the Down, Move and Up events of a virtual finger. Each update
 * asks the registered anchor for its centre and reach, then compares the wanted state with down_
 * and position_ to decide which events to send. The press centre is kept from Down until Up.
 */
#include "engine/ui/KeyboardFinger.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void KeyboardFinger::setAnchor(const Component& owner, AnchorSource source) {
    owner_ = const_cast<Component*>(&owner);
    source_ = std::move(source);
}

void KeyboardFinger::setAnchor(RectTransform& ring) {
    Ref<RectTransform> r(&ring);
    // Captures a Ref, not the raw pointer, so the source can report nothing once the ring is gone.
    setAnchor(ring, [r]() -> std::optional<Anchor> {
        RectTransform* rt = r.get();
        if (!rt) return std::nullopt;
        const Transform* holder = rt->transform().parent();
        if (!(holder ? holder->entity() : rt->entity()).activeInHierarchy()) return std::nullopt;
        Rect s = rt->screenRect();
        return Anchor{s.center(), std::min(s.width, s.height) * 0.5f};
    });
}

void KeyboardFinger::clearAnchor(const Component& owner) {
    // An earlier owner must not remove an anchor that a later registration has replaced.
    if (owner_.get() != &owner) return;
    owner_ = nullptr;
    source_ = nullptr;
}

Vec2 KeyboardFinger::heldDirection(const Input& input) {
    Vec2 d{};
    if (input.key(KeyCode::Up) || input.key(KeyCode::W)) d.y += 1;
    if (input.key(KeyCode::Down) || input.key(KeyCode::S)) d.y -= 1;
    if (input.key(KeyCode::Right) || input.key(KeyCode::D)) d.x += 1;
    if (input.key(KeyCode::Left) || input.key(KeyCode::A)) d.x -= 1;
    // Opposite keys cancel out, and a diagonal reaches no further than a single key: Up with Right
    // gives about (0.71, 0.71).
    return d.normalized();
}

std::vector<PointerEvent> KeyboardFinger::update(const Input& input, bool blocked) {
    std::vector<PointerEvent> out;
    std::optional<Anchor> anchor;
    if (owner_ && source_) anchor = source_();
    Vec2 dir = blocked ? Vec2{} : heldDirection(input);
    if (!anchor || dir == Vec2{}) {
        if (down_) {
            down_ = false;
            out.push_back({PointerPhase::Up, position_});
        }
        return out;
    }
    if (!down_) {
        // The ring may move under a finger that is down (a floating joystick); the
        // finger keeps to where it pressed, as a real one would.
        down_ = true;
        pressCentre_ = anchor->centre;
        position_ = pressCentre_;
        out.push_back({PointerPhase::Down, position_});
    }
    // A first press sends Down and Move in the same update: with centre (200, 150), reach 50 and
    // Right held, Down is at (200, 150) and Move at (250, 150).
    Vec2 target = pressCentre_ + dir * anchor->reach;
    if (!(target == position_)) {
        position_ = target;
        out.push_back({PointerPhase::Move, position_});
    }
    return out;
}

}  // namespace engine::ui
