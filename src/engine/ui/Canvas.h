#pragma once
// The root of a screen canvas: its elements are laid out over the whole screen in
// canvas units (screen pixels divided by the scale factor of a CanvasScaler on the
// same entity, 1 without one) and drawn after the 3-D scene, canvases in sort
// order (higher on top), elements in drawing order (depth first, later children
// on top). A canvas bound to a camera is laid out and drawn like an overlay for
// now; at an equal sort order it lies below the overlays. A Canvas below another
// canvas adds nothing: its elements are part of the outer canvas.
#include <array>

#include "engine/core/Component.h"
#include "engine/reflection/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Entity;
}

namespace engine::ui {

enum class RenderMode { Overlay, Camera };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::Overlay;
    Ref<Entity> worldCamera;  // the camera a Camera-mode canvas is bound to
    int sortOrder = 0;
    float planeDistance = 100;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's rectangle, in canvas units.
    RectTransform& rectTransform();
    // Not inside another canvas.
    bool isRootCanvas() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    Ref<RectTransform> rect_;
};

}  // namespace engine::ui

template <>
struct engine::EnumNames<engine::ui::RenderMode> {
    static constexpr std::array names{"Overlay", "Camera"};
};
