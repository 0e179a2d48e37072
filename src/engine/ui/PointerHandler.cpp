/*
 * Decides which pointer events an element takes. A kind is accepted exactly while its callback is
 * set, so assigning or clearing one counts from the next query.
 */
#include "engine/ui/PointerHandler.h"

#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

bool PointerHandler::acceptsPointerEvent(PointerEventKind kind) const {
    switch (kind) {
        case PointerEventKind::PointerDown:
            return bool(onPointerDown);
        case PointerEventKind::PointerUp:
            return bool(onPointerUp);
        case PointerEventKind::PointerClick:
            return bool(onPointerClick);
        case PointerEventKind::BeginDrag:
            return bool(onBeginDrag);
        case PointerEventKind::Drag:
            return bool(onDrag);
        case PointerEventKind::EndDrag:
            return bool(onEndDrag);
    }
    // Reached only for a value that matches no enumerator.
    return false;
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::PointerHandler, "PointerHandler") {
    t.base<engine::Component>();
}
