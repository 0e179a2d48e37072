#pragma once
// Pointer callbacks set by code on an element: down, up, click, begin drag, drag,
// end drag. Only the kinds with a callback are taken; the others go on to the
// element's ancestors.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEventFilter.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine::ui {

class PointerHandler : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IPointerEventFilter {
  public:
    using Callback = std::function<void(PointerEventData&)>;
    Callback onPointerDown, onPointerUp, onPointerClick, onBeginDrag, onDrag, onEndDrag;

    void OnPointerDown(PointerEventData& e) override { call(onPointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { call(onPointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { call(onPointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { call(onBeginDrag, e); }
    void OnDrag(PointerEventData& e) override { call(onDrag, e); }
    void OnEndDrag(PointerEventData& e) override { call(onEndDrag, e); }
    bool acceptsPointerEvent(PointerEventKind kind) const override;

  private:
    static void call(const Callback& c, PointerEventData& e) {
        if (c) c(e);
    }
};

}  // namespace engine::ui
