#pragma once
// What a pointer handler is told about the primary pointer. Positions are screen
// pixels (origin bottom-left, y up).
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"

namespace engine::ui {

struct PointerEventData {
    Vec2 position;       // where the pointer is now
    Vec2 delta;          // movement since the previous event of this press
    Vec2 pressPosition;  // where it went down
    // The element under the pointer now (the entity of the topmost graphic hit), or empty.
    Ref<Entity> hit;
    // The element that received the down (the entity of the handler that got it), or empty.
    Ref<Entity> pointerPress;
    // The element that receives the drag of this press, or empty.
    Ref<Entity> pointerDrag;
    bool dragging = false;          // a drag began (moved beyond the drag threshold)
    bool eligibleForClick = false;  // an up now would still count as a click
};

}  // namespace engine::ui
