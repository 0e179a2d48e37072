#pragma once
// Base of the controls that react to the pointer (Button, Toggle, Slider,
// InputField): an interactable flag and a colour tint on a target graphic (by
// default the graphic on the same entity): normal, pressed while the pointer is
// down on it, disabled while not interactable. The tint multiplies the graphic's
// own colour, so fades and colour changes made by code stay.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Rgba.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine::ui {

class RectTransform;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Ref<Graphic> targetGraphic;
    Rgba normalColour = Rgba::white();
    Rgba pressedColour{0.78f, 0.78f, 0.78f, 1};
    Rgba disabledColour{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void setInteractable(bool value);
    bool isPressed() const { return pressed_; }
    RectTransform& rectTransform();
    // Interactable and live.
    bool isInteractable() const { return interactable_ && isActiveAndEnabled(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    void applyTint();

  private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace engine::ui
