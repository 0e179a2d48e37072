#pragma once
// Base of what a canvas draws (Image, Text): a colour with alpha, whether it takes
// pointers, and how it turns into quads for the renderer. The colour drawn is
// `colour` times the tint of a control using it (a button's pressed tint).
#include "engine/core/Component.h"
#include "engine/math/Rgba.h"
#include "engine/math/Affine2.h"
#include "engine/ui/CanvasDrawList.h"
#include "engine/math/Rect.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
  public:
    Rgba colour = Rgba::white();
    bool raycastTarget = true;

    // Where the element is this frame, as the layout found it.
    struct DrawContext {
        Affine2 matrix;       // local canvas units -> screen pixels
        Rect rect;            // the element's rectangle, local units
        float clip[4];        // screen clip rectangle (x, y, w, h); w < 0 = none
        float pixelsPerUnit;  // screen pixels per local unit
    };
    // Appends this graphic's quads.
    virtual void populate(const DrawContext& context, CanvasDrawList& out) = 0;

    void setStateTint(Rgba tint) { stateTint_ = tint; }
    Rgba stateTint() const { return stateTint_; }
    Rgba drawnColour() const {
        return {colour.r * stateTint_.r, colour.g * stateTint_.g, colour.b * stateTint_.b,
                colour.a * stateTint_.a};
    }
    RectTransform& rectTransform();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // A quad over a local rectangle with the given texture coordinates (0,0 = top-left).
    static CanvasQuad quadFor(const DrawContext& context, const Rect& local, Vec2 uvMin = {0, 0},
                              Vec2 uvMax = {1, 1});

  private:
    Rgba stateTint_ = Rgba::white();
};

}  // namespace engine::ui
