/*
 * Hands the drag threshold and the keyboard finger setting to the world's event system. Each
 * setter stores its value and calls apply, which writes both. While the component is inactive or
 * disabled apply does nothing, so the stored values take effect when OnEnable calls it again.
 */
#include "engine/ui/InputModule.h"

#include <algorithm>

#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

void InputModule::setDragThreshold(float pixels) {
    // A negative threshold is stored as 0.
    dragThreshold_ = std::max(pixels, 0.0f);
    apply();
}

void InputModule::setKeyboardFinger(bool on) {
    keyboardFinger_ = on;
    apply();
}

void InputModule::OnEnable() {
    apply();
}

void InputModule::apply() {
    if (!isActiveAndEnabled()) return;
    EventSystem& es = EventSystem::of(world());
    es.dragThreshold = dragThreshold_;
    es.keyboardFingerEnabled = keyboardFinger_;
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::InputModule, "InputModule") {
    using engine::ui::InputModule;
    t.base<engine::Component>()
        .property("dragThreshold", &InputModule::dragThreshold, &InputModule::setDragThreshold)
        .range(0, 10000)
        .property("keyboardFinger", &InputModule::keyboardFinger, &InputModule::setKeyboardFinger);
}
