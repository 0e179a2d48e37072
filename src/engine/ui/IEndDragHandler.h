#pragma once
// Implemented by a component that wants to know when the primary pointer that was dragging is
// released. The event system finds the handler on the element hit or on its nearest ancestor.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
