#pragma once
// A scroll view: dragging moves `content` inside `viewport` (the scroll view's own
// rectangle unless set) along the enabled axes, clamped so that content larger
// than the viewport always covers it; content that fits does not move on that
// axis. The viewport clips what is drawn and hit below it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    UiEvent<Vec2> onValueChanged;  // the content's new anchored position

    Ref<RectTransform> viewport() const { return viewport_; }
    void setViewport(Ref<RectTransform> v);
    RectTransform& viewportRect();
    // Moves the content by `delta` (its parent's units), clamped.
    void scrollBy(Vec2 delta);
    bool isDragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool pointerInContentParent(Vec2 screenPoint, Vec2& local);
    // The move, clamped per axis, for a wished-for move of the content.
    Vec2 clampMove(Vec2 delta);

    Ref<RectTransform> viewport_;
    Ref<RectTransform> clipping_;  // the rectangle this scroll view made clip
    bool dragging_ = false;
    Vec2 startContent_{}, startPointer_{};
};

}  // namespace engine::ui
