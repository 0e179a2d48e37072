/*
 * Compares the held keys with the last queued position, so a frame queues only the pointer events
 * that changed something.
 */
#include "engine/platform/KeyboardFinger.h"

namespace engine {

void KeyboardFinger::yield(Input& input) {
    if (!active_) return;
    input.queuePointer({PointerPhase::Up, position_});
    active_ = false;
}

void KeyboardFinger::update(const Keys& keys, bool realPointerHeld, Input& input) {
    if (realPointerHeld) {
        yield(input);
        return;
    }
    // Opposite keys cancel to 0, and a zero direction lifts the finger below. Right and up give
    // (1, 1), normalised so a diagonal also ends on the ring.
    Vec2 dir{float(keys.right) - float(keys.left), float(keys.up) - float(keys.down)};
    std::optional<std::pair<Vec2, float>> ring;
    if (provider_ && dir.sqrMagnitude() > 0) ring = provider_();
    if (!ring) {
        yield(input);
        return;
    }
    Vec2 target = ring->first + dir.normalized() * ring->second;
    if (!active_) {
        input.queuePointer({PointerPhase::Down, ring->first});
        active_ = true;
        position_ = ring->first;
    }
    if (!(target == position_)) {
        input.queuePointer({PointerPhase::Move, target});
        position_ = target;
    }
}

}  // namespace engine
