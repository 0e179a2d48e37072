#pragma once
// Implemented by a component that wants to know when the primary pointer pressed on the element
// moves (after the drag began). The event system finds the handler on the element hit or on its
// nearest ancestor.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
