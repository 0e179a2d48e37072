#pragma once
// Implemented by a component that wants to know when the primary pointer went down and up on the
// same element. The event system finds the handler on the element hit or on its nearest ancestor.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
