/*
 * Turns pointer drags into changes of the content's anchored position. A drag records where
 * pointer and content began, each later event works out the wanted position from that start, and
 * scrollBy() passes the difference through clampMove() before applying it and raising
 * onValueChanged. Pointer and bounds are compared in the units of the content's parent, because
 * anchored positions are measured there. Enabling and disabling add and release one clipper on the
 * viewport.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"

namespace engine::ui {

namespace {

// Bounds of screen points brought into a space by `toSpace`.
Rect boundsOf(const std::array<Vec2, 4>& screen, const Affine2& toSpace) {
    Vec2 lo = toSpace.apply(screen[0]), hi = lo;
    for (const Vec2& p : screen) {
        Vec2 q = toSpace.apply(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return Rect::fromMinMax(lo, hi);
}

// The allowed move along one axis: content [c0, c1] over viewport [v0, v1].
float clampAxis(float move, float c0, float c1, float v0, float v1) {
    if (c1 - c0 <= v1 - v0) return 0;  // fits: stays where it is
    // After the move the content must still cover the viewport.
    float lo = v1 - c1, hi = v0 - c0;
    // std::clamp needs its limits in order, which rounding could upset when the two lengths are
    // almost equal.
    return std::clamp(move, std::min(lo, hi), std::max(lo, hi));
}

}  // namespace

RectTransform& ScrollRect::viewportRect() {
    if (RectTransform* v = viewport_.get()) return *v;
    RectTransform* rt = RectTransform::of(entity());
    if (!rt) rt = entity().addComponent<RectTransform>();
    return *rt;
}

void ScrollRect::setViewport(Ref<RectTransform> v) {
    bool live = isActiveAndEnabled();
    // Going through disable and enable moves the clipper from the old rectangle to the new one. It
    // also ends a drag in progress.
    if (live) OnDisable();
    viewport_ = v;
    if (live) OnEnable();
}

void ScrollRect::Awake() {
    viewportRect();
}

void ScrollRect::OnEnable() {
    RectTransform& v = viewportRect();
    v.addClipper();
    // Remembered so that OnDisable releases this rectangle even if viewportRect() would by then
    // give another.
    clipping_ = &v;
}

void ScrollRect::OnDisable() {
    if (RectTransform* v = clipping_.get()) v->removeClipper();
    clipping_ = nullptr;
    dragging_ = false;
}

bool ScrollRect::pointerInContentParent(Vec2 screenPoint, Vec2& local) {
    RectTransform* c = content.get();
    if (!c) return false;
    // Brings the parent's matrix up to date before it is inverted.
    c->refresh();
    Affine2 inv;
    if (!c->parentToScreenMatrix().inverse(inv)) return false;
    local = inv.apply(screenPoint);
    return true;
}

Vec2 ScrollRect::clampMove(Vec2 delta) {
    RectTransform* c = content.get();
    if (!c) return {0, 0};
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    // Reading the corners refreshes the content's layout, so this has to come before its parent
    // matrix is used.
    auto contentCorners = c->screenCorners();
    auto viewCorners = viewportRect().screenCorners();
    Affine2 inv;
    if (!c->parentToScreenMatrix().inverse(inv)) return {0, 0};
    Rect cb = boundsOf(contentCorners, inv), vb = boundsOf(viewCorners, inv);
    return {clampAxis(delta.x, cb.xMin(), cb.xMax(), vb.xMin(), vb.xMax()),
            clampAxis(delta.y, cb.yMin(), cb.yMax(), vb.yMin(), vb.yMax())};
}

void ScrollRect::scrollBy(Vec2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 move = clampMove(delta);
    // At a limit nothing moves and listeners are not called.
    if (move == Vec2{0, 0}) return;
    c->setAnchoredPosition(c->anchoredPosition() + move);
    onValueChanged.invoke(c->anchoredPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* c = content.get();
    if (!c || !isActiveAndEnabled()) return;
    if (!pointerInContentParent(eventData.pressPosition, startPointer_)) return;
    startContent_ = c->anchoredPosition();
    dragging_ = true;
    // Applies at once the distance already covered between the press and the start of the drag.
    OnDrag(eventData);
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* c = content.get();
    if (!dragging_ || !c) return;
    Vec2 now;
    if (!pointerInContentParent(eventData.position, now)) return;
    // Where the content would be had it followed the pointer since the press.
    Vec2 wanted = startContent_ + (now - startPointer_);
    scrollBy(wanted - c->anchoredPosition());
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::ScrollRect, "ScrollRect") {
    using engine::ui::ScrollRect;
    // The viewport goes through its setter so that a live clipper moves with it.
    t.base<engine::Component>()
        .field("content", &ScrollRect::content)
        .property("viewport", &ScrollRect::viewport, &ScrollRect::setViewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical);
}
