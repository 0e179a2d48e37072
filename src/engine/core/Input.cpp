/*
 * Collects queued pointer and key events and applies them together at the start of a frame. Edges
 * last until the next beginFrame(), held states until a release is applied.
 */
#include "engine/core/Input.h"

#include "engine/core/World.h"

namespace engine {

std::vector<PointerEvent> Input::beginFrame() {
    pointerDown_ = pointerUp_ = false;
    keysDown_.fill(false);
    keysUp_.fill(false);
    std::vector<PointerEvent> events;
    events.swap(pendingPointer_);
    for (auto& e : events) {
        pointerPosition_ = e.position;
        // A repeated Down makes no new edge. Down and Up in one frame set both edges and leave the
        // pointer not held.
        if (e.phase == PointerPhase::Down && !pointerHeld_) {
            pointerDown_ = pointerHeld_ = true;
        } else if (e.phase == PointerPhase::Up && pointerHeld_) {
            pointerUp_ = true;
            pointerHeld_ = false;
        }
    }
    for (auto& k : pendingKeys_) {
        size_t i = idx(k.key);
        if (k.down && !keys_[i]) keysDown_[i] = keys_[i] = true;
        if (!k.down && keys_[i]) {
            keysUp_[i] = true;
            keys_[i] = false;
        }
    }
    pendingKeys_.clear();
    return events;
}

void Input::releaseAll() {
    // Releases are queued rather than applied, so the next frame reports them as ordinary up
    // edges.
    if (pointerHeld_) queuePointer({PointerPhase::Up, pointerPosition_});
    for (size_t i = 0; i < kKeys; ++i)
        if (keys_[i]) queueKey(static_cast<KeyCode>(i), false);
}

Input& Input::current() {
    return World::current().input();
}

}  // namespace engine
