#pragma once
// The on-screen joystick ("JoyStickPanel", on the joystick canvas). Touches on
// the panel become `input`: the finger's offset from the ring's centre in ring
// radii (x right, y up), at most 1 long, zero inside the dead zone. The player
// reads it in its fixed steps. A press makes the player stand; while no finger
// is down the level controller may count down to the automatic crouch.
//
// Arrow keys and WASD steer too: the ring is registered with the keyboard finger.
// A fixed ring is put back in place at every showing (hiding the panel hides it).
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "framework/BasePanel.h"
#include "ui/JoystickType.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

class MyjoyStick : public BasePanel,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IDragHandler,
                   public engine::ui::IPointerUpHandler {
  public:
    static inline engine::Ref<MyjoyStick> Instance;

    void Start() override;
    void ShowMe() override;
    void HideMe() override;
    void SetMode();

    void OnPointerDown(engine::ui::PointerEventData& pointer) override;
    void OnDrag(engine::ui::PointerEventData& pointer) override;
    void OnPointerUp(engine::ui::PointerEventData& pointer) override;
    void HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius,
                     const engine::Entity* cam);
    // A screen point as a local point of the panel's rectangle; (0, 0) when it
    // cannot be mapped.
    engine::Vec2 ScreenPointToAnchoredPosition(engine::Vec2 screenPosition);

    float DeadZone() const { return deadZone; }
    void SetDeadZone(float value);

    JoystickType joystickType = JoystickType::Fixed;
    engine::Ref<engine::ui::RectTransform> background;
    engine::Ref<engine::ui::RectTransform> handle;
    engine::Ref<engine::ui::RectTransform> baseRect;
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::Entity> _camera;
    float MoveThreshold = 1;
    float deadZone = 0;
    engine::Vec2 input{};
    engine::Vec2 center{0.5f, 0.5f};
    engine::Vec2 fixedPosition{};
    engine::Vec2 dis{};

  private:
    void showRing(bool shown);
    void centreKnob();
    void setRaycaster(bool enabled);
};
