#pragma once
// Implemented by a component that wants to know when the primary pointer pressed on the element
// first moves beyond the drag threshold. The event system finds the handler on the element hit or
// on its nearest ancestor.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
