/*
 * Keeps the pressed and interactable flags and turns them into a tint on the target graphic. Each
 * handler or setter here that changes a flag calls applyTint() afterwards, which works out the
 * tint afresh from the whole state.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform& Selectable::rectTransform() {
    RectTransform* rt = RectTransform::of(entity());
    if (!rt) rt = entity().addComponent<RectTransform>();
    return *rt;
}

void Selectable::setInteractable(bool value) {
    interactable_ = value;
    // Otherwise the control could look pressed when it is made interactable again.
    if (!value) pressed_ = false;
    applyTint();
}

void Selectable::applyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Order matters: not being live comes before disabled, and disabled before pressed. White
    // leaves the graphic's own colour unchanged.
    if (!isActiveAndEnabled())
        g->setStateTint(Rgba::white());
    else if (!interactable_)
        g->setStateTint(disabledColour);
    else
        g->setStateTint(pressed_ ? pressedColour : normalColour);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!isInteractable()) return;
    pressed_ = true;
    applyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    applyTint();
}

void Selectable::Awake() {
    rectTransform();
    // A graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = entity().getComponent<Graphic>();
}

void Selectable::OnEnable() {
    applyTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    applyTint();
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::Selectable, "Selectable") {
    using engine::ui::Selectable;
    // The colours are plain fields, so a new one shows at the next applyTint().
    t.base<engine::Component>()
        .property("interactable", &Selectable::interactable, &Selectable::setInteractable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColour", &Selectable::normalColour)
        .field("pressedColour", &Selectable::pressedColour)
        .field("disabledColour", &Selectable::disabledColour);
}
