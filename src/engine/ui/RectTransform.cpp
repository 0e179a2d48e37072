/*
 * Turns anchors, pivot, position and size into a rectangle around the pivot and a matrix from
 * local units to screen pixels. refresh() climbs to the outermost canvas, then lays out downwards
 * until it reaches this element; the size, corner and point queries run it before they read the
 * results. Setters first absorb a move made on the Transform, then change their values, then
 * refresh. syncedLocal_ and syncedParent_ record what the layout last wrote, and the difference
 * from the Transform's present position is what counts as a move by code.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {

// The Transform's turn about the screen's z axis, in radians.
float screenAngle(const Transform& t) {
    Quat q = t.localRotation();
    // No turn at all, so the trigonometry is skipped.
    if (q.x == 0 && q.y == 0 && q.z == 0) return 0;
    // The angle is read off the turned x axis: a quarter turn about z sends it to (0, 1), and
    // atan2(1, 0) gives pi/2.
    Vec3 x = q * Vec3{1, 0, 0};
    return std::atan2(x.y, x.x);
}

Affine2 localMatrix(const Transform& t, Vec2 position) {
    Vec3 s = t.localScale();
    return Affine2::trs(position, screenAngle(t), {s.x, s.y});
}

Vec2 xy(Vec3 v) {
    return {v.x, v.y};
}

}  // namespace

RectTransform* RectTransform::of(const Entity& e) {
    return e.getComponent<RectTransform>();
}

// ---------------------------------------------------------------- values

Vec2 RectTransform::anchoredPosition() const {
    // A move of the Transform not yet taken over by the layout counts already.
    const Transform& t = transform();
    // Under a different parent the local position is measured from another origin, so the
    // difference would mean nothing and the stored value stands.
    if (synced_ && t.parent() == syncedParent_)
        return anchoredPosition_ + (xy(t.localPosition()) - syncedLocal_);
    return anchoredPosition_;
}

Vec2 RectTransform::offsetMin() const {
    Vec2 p = anchoredPosition();
    // With position 10, size delta 100 and pivot 0.5 the lower offset is 10 - 50 = -40, and
    // offsetMax gives 10 + 50 = 60.
    return {p.x - sizeDelta_.x * pivot_.x, p.y - sizeDelta_.y * pivot_.y};
}

Vec2 RectTransform::offsetMax() const {
    Vec2 p = anchoredPosition();
    return {p.x + sizeDelta_.x * (1 - pivot_.x), p.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::adoptTransformMove(const Transform* parent) {
    if (!synced_ || parent != syncedParent_) return;
    Vec2 now = xy(transform().localPosition());
    if (now == syncedLocal_) return;
    anchoredPosition_ += now - syncedLocal_;
    // Moving the reference along with the position keeps the same move from being added again by
    // the next call.
    syncedLocal_ = now;
}

void RectTransform::changed() {
    refresh();
}

void RectTransform::setAnchorMin(Vec2 v) {
    // Must come before the change: the layout run by changed() absorbs pending moves too, and
    // would otherwise add an old move on top of the new values. The other setters follow the same
    // order.
    adoptTransformMove(transform().parent());
    anchorMin_ = v;
    changed();
}

void RectTransform::setAnchorMax(Vec2 v) {
    adoptTransformMove(transform().parent());
    anchorMax_ = v;
    changed();
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    adoptTransformMove(transform().parent());
    anchorMin_ = min;
    anchorMax_ = max;
    changed();
}

void RectTransform::setPivot(Vec2 v) {
    adoptTransformMove(transform().parent());
    pivot_ = v;
    changed();
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    adoptTransformMove(transform().parent());
    anchoredPosition_ = v;
    changed();
}

void RectTransform::setSizeDelta(Vec2 v) {
    adoptTransformMove(transform().parent());
    sizeDelta_ = v;
    changed();
}

void RectTransform::setOffsetMin(Vec2 v) {
    adoptTransformMove(transform().parent());
    // The opposite corner is read before anything changes, since it has to stay put. With offsets
    // -40 and 60 and pivot 0.5, setting the lower one to 0 gives size 60 and position 30, so the
    // upper one is still 60.
    Vec2 max = offsetMax();
    sizeDelta_ = max - v;
    anchoredPosition_ = {v.x + sizeDelta_.x * pivot_.x, v.y + sizeDelta_.y * pivot_.y};
    changed();
}

void RectTransform::setOffsetMax(Vec2 v) {
    adoptTransformMove(transform().parent());
    Vec2 min = offsetMin();
    sizeDelta_ = v - min;
    anchoredPosition_ = {min.x + sizeDelta_.x * pivot_.x, min.y + sizeDelta_.y * pivot_.y};
    changed();
}

void RectTransform::fillParent() {
    adoptTransformMove(transform().parent());
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    changed();
}

// ---------------------------------------------------------------- layout

void RectTransform::layoutIn(const Affine2& parentMatrix, const Rect& parentRect) {
    Transform& t = transform();
    // Has to precede the write to the Transform below, which would overwrite a move made by code.
    adoptTransformMove(t.parent());
    // Equal anchors give a span of 0, so the size is the size delta alone. Anchors 0.25 to 0.75 in
    // a parent 800 wide span 400, and a size delta of -20 then makes the element 380 wide.
    Vec2 span{(anchorMax_.x - anchorMin_.x) * parentRect.width,
              (anchorMax_.y - anchorMin_.y) * parentRect.height};
    Vec2 size = span + sizeDelta_;
    // The anchor point of the pivot: the pivot's place within the anchors' span.
    Vec2 reference{
        parentRect.x + (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x) * parentRect.width,
        parentRect.y +
            (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y) * parentRect.height};
    Vec2 local = reference + anchoredPosition_;
    Vec3 lp = t.localPosition();
    // Writes when x or y really differ, and leaves z as it was.
    if (lp.x != local.x || lp.y != local.y) t.setLocalPosition({local.x, local.y, lp.z});
    syncedLocal_ = local;
    syncedParent_ = t.parent();
    synced_ = true;
    // The pivot is the origin of local space: width 380 with pivot 0.5 runs from -190 to 190.
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    parentMatrix_ = parentMatrix;
    matrix_ = parentMatrix * localMatrix(t, local);
}

void RectTransform::layoutAsCanvas(float scaleFactor, int screenWidth, int screenHeight) {
    // A negative screen size counts as zero.
    Vec2 screen{float(std::max(screenWidth, 0)), float(std::max(screenHeight, 0))};
    // A 1920 x 1080 screen at scale 2 is 960 x 540 canvas units, and the matrix below sends the
    // canvas centre (0, 0) to pixel (960, 540).
    Vec2 size = screen / scaleFactor;
    sizeDelta_ = size;
    anchorMin_ = anchorMax_ = pivot_ = {0.5f, 0.5f};
    anchoredPosition_ = {0, 0};
    rect_ = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    Vec2 centre = screen * 0.5f;
    matrix_ = Affine2::trs(centre, 0, {scaleFactor, scaleFactor});
    parentMatrix_ = Affine2{};
    // A root entity's Transform follows, so world positions below it are screen pixels.
    Transform& t = transform();
    // Under a parent the Transform is left alone; the matrix above does not depend on it either
    // way.
    if (!t.parent()) {
        Vec3 lp = t.localPosition();
        if (lp.x != centre.x || lp.y != centre.y) t.setLocalPosition({centre.x, centre.y, lp.z});
        Vec3 ls = t.localScale();
        if (ls.x != scaleFactor || ls.y != scaleFactor || ls.z != 1)
            t.setLocalScale({scaleFactor, scaleFactor, 1});
        if (!(t.localRotation() == Quat::identity())) t.setLocalRotation(Quat::identity());
    }
    syncedLocal_ = xy(t.localPosition());
    syncedParent_ = t.parent();
    synced_ = false;  // never takes over Transform moves
}

void RectTransform::passThrough(const Transform& t, const Affine2& parentMatrix,
                                const Rect& parentRect, Affine2& matrix, Rect& rect) {
    // There are no anchors here, so the Transform's local position is used directly as the offset
    // from the parent's origin.
    matrix = parentMatrix * localMatrix(t, xy(t.localPosition()));
    rect = parentRect;
}

void RectTransform::refresh() {
    // A nested call on the same element returns at once and sees the results as they stand so far.
    if (inRefresh_) return;
    inRefresh_ = true;
    // The chain of entities from this one up to its root canvas (or the top).
    std::vector<Entity*> chain;
    // Index in the chain of the outermost canvas, or -1. The climb does not stop at the first
    // canvas found, so a nested canvas is laid out like an ordinary element.
    int top = -1;
    for (Transform* t = &transform(); t; t = t->parent()) {
        chain.push_back(&t->entity());
        if (t->entity().getComponent<Canvas>()) top = int(chain.size()) - 1;
    }
    Affine2 m;
    Rect r;
    int start;
    if (top >= 0) {
        Entity* c = chain[top];
        Canvas* canvas = c->getComponent<Canvas>();
        RectTransform& crt = canvas->rectTransform();
        crt.layoutAsCanvas(canvas->scaleFactor(), Screen::width, Screen::height);
        m = crt.matrix_;
        r = crt.rect_;
        // The chain runs from child to parent, so counting down lays out parents first. For
        // button, panel, canvas top is 2 and the loop does 1, then 0; when this element is the
        // canvas itself the loop does not run.
        start = top - 1;
    } else {
        r = {0, 0, float(Screen::width), float(Screen::height)};
        // With no canvas the topmost entity is laid out too, against the screen in pixels with an
        // identity mapping.
        start = int(chain.size()) - 1;
    }
    for (int i = start; i >= 0; --i) {
        if (RectTransform* rt = of(*chain[i])) {
            rt->layoutIn(m, r);
            m = rt->matrix_;
            r = rt->rect_;
        } else {
            // passThrough takes its inputs by reference and writes to m and r, so copies keep
            // inputs and outputs apart.
            Affine2 pm = m;
            Rect pr = r;
            passThrough(chain[i]->transform(), pm, pr, m, r);
        }
    }
    inRefresh_ = false;
}

// ---------------------------------------------------------------- queries

Rect RectTransform::rect() {
    refresh();
    return rect_;
}

std::array<Vec2, 4> RectTransform::screenCorners() {
    refresh();
    // Corners are named in the element's own space; on a turned element the first need not be the
    // lowest on screen.
    return {matrix_.apply(rect_.min()), matrix_.apply({rect_.xMax(), rect_.yMin()}),
            matrix_.apply(rect_.max()), matrix_.apply({rect_.xMin(), rect_.yMax()})};
}

Rect RectTransform::screenRect() {
    auto c = screenCorners();
    // All four corners are needed because the element may be turned: a 100 x 100 square at 45
    // degrees has bounds about 141 pixels wide.
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::fromMinMax(lo, hi);
}

Vec2 RectTransform::screenPivot() {
    refresh();
    return matrix_.apply({0, 0});
}

bool RectTransform::screenPointToLocal(Vec2 screenPoint, Vec2& localPoint) {
    refresh();
    Affine2 inv;
    // On failure localPoint is left unchanged.
    if (!matrix_.inverse(inv)) return false;
    localPoint = inv.apply(screenPoint);
    return true;
}

bool RectTransform::rectContains(Vec2 screenPoint) {
    Vec2 local;
    // The conversion has just refreshed the layout, so rect_ is current. Testing in local space
    // follows the turned shape, not its wider screen bounds.
    return screenPointToLocal(screenPoint, local) && rect_.contains(local);
}

Vec2 RectTransform::localToScreen(Vec2 localPoint) {
    refresh();
    return matrix_.apply(localPoint);
}

bool RectTransform::screenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint,
                                                       const Entity*, Vec2& localPoint) {
    return rect.screenPointToLocal(screenPoint, localPoint);
}

Canvas* RectTransform::canvas() const {
    // Overwritten on the way up, so the outermost canvas wins, the same choice refresh() makes.
    Canvas* found = nullptr;
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->entity().getComponent<Canvas>()) found = c;
    return found;
}

float RectTransform::pixelsPerUnit() {
    refresh();
    // A direction ignores the translation, and its length ignores the turn: canvas scale 2 with
    // entity scale 1.5 gives 3.
    return matrix_.applyVector({1, 0}).magnitude();
}

}  // namespace engine::ui

TIPTOE_TYPE_NAMED(engine::ui::RectTransform, "RectTransform") {
    using engine::ui::RectTransform;
    // Values go in through the setters, so setting one also runs a layout. The two offsets have no
    // storage of their own; setting either rewrites position and size.
    t.base<engine::Component>()
        .property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .property("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::setAnchoredPosition)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
        .property("offsetMin", &RectTransform::offsetMin, &RectTransform::setOffsetMin)
        .property("offsetMax", &RectTransform::offsetMax, &RectTransform::setOffsetMax);
}
