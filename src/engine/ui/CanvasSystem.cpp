/*
 * Turns the registered canvases into one flat list of graphics and answers pointer and drawing
 * queries from it. layout() walks the live root canvases from bottom to top, adding each graphic
 * before its descendants and keeping each canvas's range of the list. Hit tests read the list
 * backwards and drawing reads it forwards, so the graphic drawn last is the first to be hit. The
 * list holds raw pointers and copied matrices, so it describes the scene only as it was at the
 * last layout(); hitTest() relies on the caller for that, while the other queries lay out first or
 * reuse this frame's draw list.
 */
#include "engine/ui/CanvasSystem.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void CanvasSystem::addCanvas(Canvas* canvas) {
    for (auto& r : canvases_)
        if (r.canvas == canvas) return;
    // The counter never goes back, so a canvas removed and added again lands above others of equal
    // sort order and render mode.
    canvases_.push_back({canvas, nextOrder_++});
}

void CanvasSystem::removeCanvas(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Registered& r) { return r.canvas == canvas; });
    invalidate();  // the last layout may still point at its graphics
}

std::vector<Canvas*> CanvasSystem::canvasesInOrder() const {
    std::vector<Registered> live;
    for (const auto& r : canvases_)
        if (r.canvas->isActiveAndEnabled() && r.canvas->isRootCanvas()) live.push_back(r);
    // sortOrder outranks the render mode: an overlay at 0, a camera canvas at 0 and a camera
    // canvas at 1 come out as camera 0, overlay 0, camera 1.
    std::stable_sort(live.begin(), live.end(), [](const Registered& a, const Registered& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder)
            return a.canvas->sortOrder < b.canvas->sortOrder;
        bool aOverlay = a.canvas->renderMode == RenderMode::Overlay;
        bool bOverlay = b.canvas->renderMode == RenderMode::Overlay;
        if (aOverlay != bOverlay) return bOverlay;  // camera canvases below overlays
        return a.order < b.order;
    });
    std::vector<Canvas*> out;
    out.reserve(live.size());
    for (const auto& r : live) out.push_back(r.canvas);
    return out;
}

namespace {
// The upright box around the four transformed corners. For a rotated rectangle it is larger than
// the shape: a square of side 100 turned by 45 degrees gives a box about 141 wide and high.
Rect screenBounds(const Affine2& m, const Rect& r) {
    Vec2 c[4] = {m.apply(r.min()), m.apply({r.xMax(), r.yMin()}), m.apply(r.max()),
                 m.apply({r.xMin(), r.yMax()})};
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::fromMinMax(lo, hi);
}
}  // namespace

void CanvasSystem::visit(Entity& e, const Affine2& m, const Rect& r, bool clipped,
                         const Rect& clip) {
    for (Transform* child : e.transform().children()) {
        Entity& ce = child->entity();
        // activeSelf() is enough here, because the walk never enters the subtree of an inactive
        // parent.
        if (!ce.activeSelf() || ce.destroyRequested()) continue;
        Affine2 cm;
        Rect cr;
        RectTransform* rt = RectTransform::of(ce);
        if (rt) {
            rt->layoutIn(m, r);
            cm = rt->localToScreenMatrix();
            cr = rt->lastRect();
        } else {
            RectTransform::passThrough(*child, m, r, cm, cr);
        }
        Graphic* g = rt ? rt->graphic() : nullptr;
        // A disabled graphic is left out, but the walk still goes on to its children.
        if (g && g->isActiveAndEnabled()) nodes_.push_back({g, cm, cr, clip, clipped});
        if (rt && rt->clipsChildren()) {
            Rect own = screenBounds(cm, cr);
            // Nested clips can only shrink: an inherited span of 0 to 100 and an own span of 50 to
            // 150 leave 50 to 100. The clipping element's own graphic was recorded above with the
            // inherited clip alone.
            Rect next = clipped ? Rect::intersect(clip, own) : own;
            visit(ce, cm, cr, true, next);
        } else {
            visit(ce, cm, cr, clipped, clip);
        }
    }
}

void CanvasSystem::layout() {
    layers_.clear();
    nodes_.clear();
    for (Canvas* canvas : canvasesInOrder()) {
        RectTransform& rt = canvas->rectTransform();
        rt.layoutAsCanvas(canvas->scaleFactor(), Screen::width, Screen::height);
        // `end` is a placeholder until visit() has added the whole tree. Without a
        // GraphicRaycaster the layer keeps false and lets pointers through to the layers below.
        Layer layer{canvas, false, nodes_.size(), 0};
        if (auto* caster = canvas->entity().getComponent<GraphicRaycaster>())
            layer.takesPointers = caster->isActiveAndEnabled();
        if (Graphic* g = rt.graphic(); g && g->isActiveAndEnabled())
            nodes_.push_back({g, rt.localToScreenMatrix(), rt.lastRect(), {}, false});
        visit(canvas->entity(), rt.localToScreenMatrix(), rt.lastRect(), false, {});
        layer.end = nodes_.size();
        layers_.push_back(layer);
    }
}

bool CanvasSystem::hits(const Node& n, Vec2 p) const {
    if (!n.graphic->raycastTarget) return false;
    // The clip is in screen space, whereas the rect is in the element's own space, so the point is
    // mapped back before the last test. A matrix without an inverse, such as one with zero scale,
    // is never hit.
    if (n.clipped && !n.clip.contains(p)) return false;
    Affine2 inv;
    if (!n.matrix.inverse(inv)) return false;
    return n.rect.contains(inv.apply(p));
}

Graphic* CanvasSystem::raycast(Vec2 p) {
    layout();
    return hitTest(p);
}

Graphic* CanvasSystem::hitTest(Vec2 p) const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (!layer->takesPointers) continue;
        // `i` stays one above the index in use, because an unsigned index counted down past 0
        // would wrap around.
        for (size_t i = layer->end; i > layer->begin; --i)
            if (hits(nodes_[i - 1], p)) return nodes_[i - 1].graphic;
    }
    return nullptr;
}

std::vector<Graphic*> CanvasSystem::raycastAll(Vec2 p) {
    layout();
    std::vector<Graphic*> out;
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (!layer->takesPointers) continue;
        for (size_t i = layer->end; i > layer->begin; --i)
            if (hits(nodes_[i - 1], p)) out.push_back(nodes_[i - 1].graphic);
    }
    return out;
}

const CanvasDrawList& CanvasSystem::drawList() {
    if (builtFrame_ != Time::frameCount) buildDrawList();
    return drawList_;
}

const CanvasDrawList& CanvasSystem::buildDrawList() {
    builtFrame_ = Time::frameCount;
    buildInto(drawList_);
    return drawList_;
}

void CanvasSystem::fillDrawList(World& world, CanvasDrawList& out) {
    out.clear();
    if (auto* s = world.system<CanvasSystem>()) s->buildInto(out);
}

void CanvasSystem::buildInto(CanvasDrawList& out) {
    layout();
    out.clear();
    for (const Node& n : nodes_) {
        // The negative clip size stays in place for an unclipped graphic. The last value is the
        // length on screen of one local unit along x, 2 for a canvas drawn at twice its size.
        Graphic::DrawContext context{
            n.matrix, n.rect, {0, 0, -1, -1}, n.matrix.applyVector({1, 0}).magnitude()};
        if (n.clipped) {
            context.clip[0] = n.clip.x;
            context.clip[1] = n.clip.y;
            context.clip[2] = n.clip.width;
            context.clip[3] = n.clip.height;
        }
        n.graphic->populate(context, out);
    }
}

}  // namespace engine::ui
