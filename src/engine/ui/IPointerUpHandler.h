#pragma once
// Implemented by a component that wants to know when the primary pointer that went down on the
// element is released (wherever it is then). The event system finds the handler on the element hit
// or on its nearest ancestor.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
