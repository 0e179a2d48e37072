#pragma once
// Implemented by a handler that implements every pointer interface but only
// wants some kinds (callback holders): the event system passes the others on to
// the ancestors, as if the interface were not there.
#include "engine/ui/PointerEventKind.h"

namespace engine::ui {

class IPointerEventFilter {
  public:
    virtual ~IPointerEventFilter() = default;
    virtual bool acceptsPointerEvent(PointerEventKind kind) const = 0;
};

}  // namespace engine::ui
