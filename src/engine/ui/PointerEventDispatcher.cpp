/*
 * Runs the callbacks registered for an element's pointer events. The handler overrides all lead to
 * dispatch, which picks the entries of that kind.
 */
#include "engine/ui/PointerEventDispatcher.h"

#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

void PointerEventDispatcher::addListener(PointerEventKind kind, Handler handler) {
    entries.push_back({kind, {std::move(handler)}});
}

bool PointerEventDispatcher::acceptsPointerEvent(PointerEventKind kind) const {
    for (const Entry& e : entries)
        if (e.kind == kind) return true;
    return false;
}

void PointerEventDispatcher::dispatch(PointerEventKind kind, PointerEventData& data) {
    // Copied: a handler may add entries.
    std::vector<Handler> run;
    // Handlers added during the run wait for the next event. Empty ones are left out, since
    // calling an empty std::function throws.
    for (const Entry& e : entries)
        if (e.kind == kind)
            for (const Handler& h : e.handlers)
                if (h) run.push_back(h);
    for (const Handler& h : run) h(data);
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::PointerEventDispatcher, "PointerEventDispatcher") {
    t.base<engine::Component>();
}
