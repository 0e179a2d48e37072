/*
 * Keeps the stored value and the check graphic in step: a click goes through setIsOn, which calls
 * the handlers only on a change, and both setters end in showGraphic.
 */
#include "engine/ui/Toggle.h"

#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

void Toggle::setIsOn(bool value) {
    if (value == isOn_) return;
    setIsOnWithoutNotify(value);
    onValueChanged.invoke(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool value) {
    isOn_ = value;
    showGraphic();
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    showGraphic();
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::Toggle, "Toggle") {
    using engine::ui::Toggle;
    // isOn is written through the silent setter, so setting it by reflection calls no handlers.
    t.base<engine::ui::Selectable>()
        .property("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify)
        .field("graphic", &Toggle::graphic);
}
