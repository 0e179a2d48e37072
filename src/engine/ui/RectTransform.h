#pragma once
// The screen rectangle of a canvas element, laid out inside its parent's rectangle:
// anchors (a corner pair in 0..1 of the parent), pivot (0..1 of the element itself),
// anchored position (the pivot's offset from the anchor point, in canvas units)
// and size delta (the size beyond the anchors' span). The entity's own scale and
// rotation about the screen's z axis apply around the pivot.
//
// The entity's Transform is kept in step with the layout, so that for an element
// on a root canvas the world position is the pivot's position in screen pixels and
// the local position is its offset in the parent's units. Moving the Transform by
// code (a tween, "position = screen point") moves the anchored position with it:
// the layout notices the change at its next pass and takes it over.
//
// A root canvas's rectangle is the whole screen in canvas units; an element with no
// canvas above it is laid out against the screen in pixels (and is not visible).
#include <array>

#include "engine/core/Component.h"
#include "engine/math/Vec2.h"
#include "engine/math/Affine2.h"
#include "engine/math/Rect.h"

namespace engine {
class Entity;
class Transform;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

class RectTransform final : public Component {
  public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const;
    Vec2 sizeDelta() const { return sizeDelta_; }
    // The lower-left and upper-right corners' offsets from their anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;

    // Each setter brings the entity's Transform up to date at once.
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);
    // Anchors at the parent's corners, both corner offsets zero: fills the parent exactly.
    void fillParent();

    // The rectangle in the element's own units, relative to its pivot.
    Rect rect();
    // The element's bounding rectangle on the screen, in pixels (bottom-left origin).
    Rect screenRect();
    // Bottom-left, bottom-right, top-right, top-left, in screen pixels.
    std::array<Vec2, 4> screenCorners();
    // The pivot's position on the screen, in pixels.
    Vec2 screenPivot();
    bool rectContains(Vec2 screenPoint);
    // A screen point in the element's local units (relative to its pivot); false
    // when the element is squashed flat (scale 0) and the point cannot be mapped.
    bool screenPointToLocal(Vec2 screenPoint, Vec2& localPoint);
    Vec2 localToScreen(Vec2 localPoint);
    // The same as screenPointToLocal; the camera is accepted for canvases bound to a
    // camera, which are laid out like overlays.
    static bool screenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screenPoint,
                                                   const Entity* camera, Vec2& localPoint);

    // The root canvas this element is on (nullptr when none).
    Canvas* canvas() const;
    // Screen pixels per local unit along x (the canvas scale times the entity scales).
    float pixelsPerUnit();

    // The RectTransform of an entity, without a cast per component.
    static RectTransform* of(const Entity& e);

    // ---- used by the canvas toolkit
    // Results of the last layout pass.
    const Affine2& localToScreenMatrix() const { return matrix_; }
    // The parent's units -> screen pixels, as used by the last layout pass.
    const Affine2& parentToScreenMatrix() const { return parentMatrix_; }
    const Rect& lastRect() const { return rect_; }
    // Lays out this element inside a parent whose rectangle is `parentRect` in the
    // parent's units, mapped to the screen by `parentMatrix`.
    void layoutIn(const Affine2& parentMatrix, const Rect& parentRect);
    // Lays out this element as a root canvas covering the screen.
    void layoutAsCanvas(float scaleFactor, int screenWidth, int screenHeight);
    // The geometry of an entity without a RectTransform under a canvas: it shares
    // its parent's rectangle, moved, turned and scaled by its own Transform.
    static void passThrough(const Transform& t, const Affine2& parentMatrix, const Rect& parentRect,
                            Affine2& matrix, Rect& rect);
    // Brings this element and its ancestors up to date now.
    void refresh();

    Graphic* graphic() const { return graphic_; }
    void setGraphic(Graphic* g) { graphic_ = g; }
    // Clipping of children to this rectangle (scroll views); counted per user.
    bool clipsChildren() const { return clippers_ > 0; }
    void addClipper() { ++clippers_; }
    void removeClipper() {
        if (clippers_ > 0) --clippers_;
    }
    Canvas* canvasHere() const { return canvasHere_; }
    void setCanvasHere(Canvas* c) { canvasHere_ = c; }

  private:
    void changed();
    // Takes over a move of the Transform made by code since the last layout.
    void adoptTransformMove(const Transform* parent);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};

    Affine2 matrix_;
    Affine2 parentMatrix_;
    Rect rect_;
    Vec2 syncedLocal_{};  // the local position the layout last wrote
    const Transform* syncedParent_ = nullptr;
    bool synced_ = false;
    bool inRefresh_ = false;

    Graphic* graphic_ = nullptr;
    Canvas* canvasHere_ = nullptr;
    int clippers_ = 0;
};

}  // namespace engine::ui
