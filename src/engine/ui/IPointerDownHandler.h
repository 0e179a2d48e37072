#pragma once
// Implemented by a component that wants to know when the primary pointer goes down on the element
// or a child of it. The event system finds the handler on the element hit or on its nearest
// ancestor.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
