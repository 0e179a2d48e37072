#pragma once
// A value between minValue and maxValue set by pressing or dragging along the
// slider: the pointer's place across the handle's area (the handle's parent, else
// the fill's parent, else the slider itself) gives the value. The fill rectangle
// stretches to the value and the handle sits at it.
#include <array>

#include "engine/reflection/EnumNames.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); calls the handlers when it changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0..1 between min and max.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnable() override;

  private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void followPointer(Vec2 screenPoint);

    float min_ = 0, max_ = 1, value_ = 0;
    float requested_ = 0;  // the value last asked for, clamped again when the range changes
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::SliderDirection> {
    static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};
