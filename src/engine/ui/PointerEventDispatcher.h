#pragma once
// A list of (pointer event kind -> handlers) entries added by code, for elements
// that several listeners watch (a panel helper adding a press handler to any
// control). Every entry of the event's kind runs, in the order added. Kinds
// without an entry go on to the element's ancestors.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerEventFilter.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/PointerEventKind.h"

namespace engine::ui {

class PointerEventDispatcher : public Component,
                               public IPointerDownHandler,
                               public IPointerUpHandler,
                               public IPointerClickHandler,
                               public IBeginDragHandler,
                               public IDragHandler,
                               public IEndDragHandler,
                               public IPointerEventFilter {
  public:
    using Handler = std::function<void(PointerEventData&)>;
    struct Entry {
        PointerEventKind kind;
        std::vector<Handler> handlers;
    };
    std::vector<Entry> entries;

    // Appends an entry for `kind` holding `handler`.
    void addListener(PointerEventKind kind, Handler handler);

    void OnPointerDown(PointerEventData& e) override { dispatch(PointerEventKind::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { dispatch(PointerEventKind::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override {
        dispatch(PointerEventKind::PointerClick, e);
    }
    void OnBeginDrag(PointerEventData& e) override { dispatch(PointerEventKind::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { dispatch(PointerEventKind::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { dispatch(PointerEventKind::EndDrag, e); }
    bool acceptsPointerEvent(PointerEventKind kind) const override;

  private:
    void dispatch(PointerEventKind kind, PointerEventData& e);
};

}  // namespace engine::ui
