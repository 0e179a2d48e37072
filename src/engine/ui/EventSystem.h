#pragma once
// Routes pointer events to canvas elements and, where no canvas element is hit,
// to the world. Each event goes to the topmost graphic that takes pointers
// (CanvasSystem::raycast: canvases with an enabled GraphicRaycaster, by sort
// order, then drawing order); below the canvas, the ray of the main camera
// through the pointer picks the nearest solid collider on a layer the camera
// draws (trigger volumes are passed through), so a tap on a 3D prop reaches the
// pointer handlers on its entity or an ancestor. The target of each kind
// is that element or its nearest ancestor with a live component taking the kind,
// and every such component there gets the event, in component order (a button
// and a dispatcher added beside it both hear the press). A press remembers its
// targets:
// - down: the down handler above the element hit;
// - up: the up handler above the element pressed, wherever the pointer is then;
// - click: sent on the up when the click handler above the element under the
//   pointer is the one above the element pressed (a down and an up on the same
//   element), unless a drag began in between;
// - drag: begin-drag once the pointer has moved more than `dragThreshold` pixels
//   from the press, then drag on every move, end-drag on the up.
// The primary pointer and the keyboard finger are separate pointers with their
// own presses. The event system also keeps the focused text field (a press
// elsewhere ends its edit) and feeds it typed text and editing keys.
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/KeyboardFinger.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerEventKind.h"

namespace engine {
class World;
class Component;
}  // namespace engine

namespace engine::ui {

class InputField;

class EventSystem : public WorldSystem {
  public:
    // The world's event system, added on first use.
    static EventSystem& of(World& world);

    float dragThreshold = 10;  // screen pixels
    bool keyboardFingerEnabled = true;

    void onPointerEvents(const std::vector<PointerEvent>& events) override;
    // Routes one event of the primary pointer now (also used by tests).
    void handle(const PointerEvent& event) { route(primary_, event); }

    KeyboardFinger& keyboardFinger() { return finger_; }

    // The entity of the solid collider the main camera sees under screen point
    // `p` (nullptr when none).
    static Entity* worldHitAt(World& world, Vec2 p);
    // The primary pointer went down in this frame on the world, not over a
    // canvas element: a tap meant for the scene rather than for a button.
    bool pointerDownOnWorld() const;
    // The primary pointer's latest press began on the world (read while it is held).
    bool pressBeganOnWorld() const { return lastDownFrame_ >= 0 && !lastDownOverCanvas_; }

    // `from` or its nearest ancestor with a live component that takes `kind`.
    static Entity* handlerFor(Entity* from, PointerEventKind kind);

    // ---- text fields
    InputField* focused() const { return focused_.get(); }
    void setFocus(InputField* field);
    // Typed text from the platform, for the focused field.
    void textInput(const std::string& utf8);

  private:
    struct Press {
        bool down = false;
        PointerEventData data;
        Ref<Entity> downTarget, upTarget, clickTarget, dragTarget;
    };
    void route(Press& press, const PointerEvent& event);
    void pressDown(Press& press, Vec2 p);
    void move(Press& press, Vec2 p);
    void release(Press& press, Vec2 p);
    Entity* hitAt(Vec2 p, bool* overCanvas = nullptr);
    void editKeys(const Input& input);

    World* world_ = nullptr;
    Press primary_, keyboard_;
    // The frame of the primary pointer's latest down, and whether it was on the canvas.
    long lastDownFrame_ = -1;
    bool lastDownOverCanvas_ = false;
    KeyboardFinger finger_;
    Ref<InputField> focused_;
};

}  // namespace engine::ui
