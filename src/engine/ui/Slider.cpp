/*
 * Holds a value between two limits and shows it by moving the anchors of a fill and a handle.
 * Changes by code and by pointer meet in set(), which clamps, updates the visuals and then
 * notifies if asked. Pointer input takes the reverse path: a screen point becomes a fraction of
 * the track, then a value.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/math/Mathf.h"
#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

namespace {
bool horizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

float Slider::clampValue(float v) const {
    // The limits may be given in either order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    float before = value_;
    // Keeps the value as asked for, so changed limits can bring it back: 80 set on a 0 to 1 slider
    // gives 1, and raising the maximum to 100 then gives 80.
    requested_ = v;
    value_ = clampValue(v);
    updateVisuals();
    // Listeners run last, when value and visuals already agree, and not at all if clamping left
    // the value as it was.
    if (notify && value_ != before) onValueChanged.invoke(value_);
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::setMinValue(float v) {
    min_ = v;
    set(requested_, true);
}

void Slider::setMaxValue(float v) {
    max_ = v;
    set(requested_, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (max_ == min_) return 0;
    // Limits in reverse order work too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return Mathf::Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float n) {
    setValue(min_ + (max_ - min_) * Mathf::Clamp01(n));
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    bool h = horizontal(direction);
    // A reversed fill grows from the far end: at n = 0.25 it covers 0.75 to 1, and the handle sits
    // at 0.75.
    float lo = reversed(direction) ? 1 - n : 0, hi = reversed(direction) ? 1 : n;
    if (RectTransform* fill = fillRect.get()) {
        if (h)
            fill->setAnchors({lo, 0}, {hi, 1});
        else
            fill->setAnchors({0, lo}, {1, hi});
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reversed(direction) ? 1 - n : n;
        if (h)
            handle->setAnchors({at, 0}, {at, 1});
        else
            handle->setAnchors({0, at}, {1, at});
    }
}

void Slider::followPointer(Vec2 screenPoint) {
    RectTransform* area = nullptr;
    // Anchors are fractions of the parent's rectangle, so the pointer is measured in that same
    // rectangle: the handle's parent first, then the fill's, then the slider itself.
    for (RectTransform* part : {handleRect.get(), fillRect.get()})
        if (part && part->transform().parent())
            if ((area = RectTransform::of(part->transform().parent()->entity()))) break;
    if (!area) area = &rectTransform();
    Vec2 local;
    if (!area->screenPointToLocal(screenPoint, local)) return;
    Rect r = area->rect();
    bool h = horizontal(direction);
    float length = h ? r.width : r.height;
    if (length <= 0) return;
    // Local points are relative to the pivot, hence the subtraction: x = 50 in a track from -100
    // to 100 gives 150 / 200 = 0.75.
    float n = h ? (local.x - r.xMin()) / length : (local.y - r.yMin()) / length;
    if (reversed(direction)) n = 1 - n;
    setNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    // Jumps to the pressed point without waiting for a drag.
    if (isInteractable()) followPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (isInteractable()) followPointer(eventData.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    updateVisuals();
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::Slider, "Slider") {
    using engine::ui::Slider;
    // The value is set here without notifying, whereas the two limits use setters that notify when
    // the clamped value changes.
    t.base<engine::ui::Selectable>()
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("direction", &Slider::direction)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .property("minValue", &Slider::minValue, &Slider::setMinValue)
        .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
        .property("value", &Slider::value, &Slider::setValueWithoutNotify);
}
