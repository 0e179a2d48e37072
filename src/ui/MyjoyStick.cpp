/*
 * Turns pointer events on the panel into a steering vector and moves the ring and knob to match.
 * OnPointerDown places a non-fixed ring under the finger and passes on to OnDrag, which measures
 * the offset and lets HandleInput apply the dead zone and the length limit before the knob is
 * drawn. OnPointerUp and HideMe both zero the vector. Start must run before SetMode is useful,
 * since it records the fixed ring's home position.
 */
#include "ui/MyjoyStick.h"

#include <cmath>

#include "camera/CameraJoyCanvasInit.h"
#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"
#include "flow/ILevelPlayer.h"

namespace {

// Multiplies x and y separately, so a ring that is not square keeps its own reach on each axis.
engine::Vec2 perAxis(engine::Vec2 a, engine::Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

void MyjoyStick::Start() {
    Instance = this;
    baseRect = engine::ui::RectTransform::of(entity());
    canvas = entity().getComponentInParent<engine::ui::Canvas>();
    _camera = world().find(engine::Camera::kMainCameraName);
    if (background) background->setPivot(center);
    if (handle) {
        handle->setAnchors(center, center);
        handle->setPivot(center);
        handle->setAnchoredPosition({0, 0});
    }
    // Read after the pivot is set, because the anchored position refers to the pivot. This
    // replaces any value fixedPosition had before.
    if (background) fixedPosition = background->anchoredPosition();
    SetMode();
    if (background) engine::ui::EventSystem::of(world()).keyboardFinger().setAnchor(*background);
}

void MyjoyStick::SetMode() {
    if (joystickType == JoystickType::Fixed) {
        if (background) background->setAnchoredPosition(fixedPosition);
        showRing(true);
    } else {
        // Other kinds stay hidden until a press places them.
        showRing(false);
    }
}

void MyjoyStick::SetDeadZone(float value) {
    // The sign is dropped because the value is compared with a length: -0.2 becomes 0.2.
    deadZone = std::fabs(value);
}

void MyjoyStick::showRing(bool shown) {
    if (background) background->entity().setActive(shown);
}

void MyjoyStick::centreKnob() {
    if (handle) handle->setAnchoredPosition({0, 0});
}

void MyjoyStick::setRaycaster(bool enabled) {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    // Switches the raycaster on the parent, not on this panel; without a parent or a raycaster
    // nothing happens.
    if (auto* caster = parent->entity().getComponent<engine::ui::GraphicRaycaster>())
        caster->setIsEnabled(enabled);
}

void MyjoyStick::ShowMe() {
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->IsShowStartPanel = true;
    setRaycaster(true);
    if (gm) gm->IsCanvas = true;
    // Looked up at each showing, as the camera found earlier may belong to a scene that has since
    // been replaced.
    _camera = world().find(engine::Camera::kMainCameraName);
    if (CameraJoyCanvasInit* binder = CameraJoyCanvasInit::Instance.get()) binder->Init();
    entity().setActive(true);
    // Before Start has run, fixedPosition is not yet recorded; SetMode would move the ring there
    // and Start would then take that as its home.
    if (started()) SetMode();
}

void MyjoyStick::HideMe() {
    GameManager* gm = GameManager::Instance.get();
    if (gm) gm->IsShowStartPanel = true;
    setRaycaster(false);
    if (gm) gm->IsCanvas = false;
    showRing(false);
    // Hiding in the middle of a drag must not leave the last direction in force, so the input is
    // cleared here as well as on release.
    input = {0, 0};
    centreKnob();
    entity().setActive(false);
}

void MyjoyStick::OnPointerDown(engine::ui::PointerEventData& pointer) {
    if (GameManager* gm = GameManager::Instance.get()) gm->IsShowStartPanel = true;
    if (ILevelPlayer* player = ILevelPlayer::Current()) player->HideMyself(false);
    if (joystickType != JoystickType::Fixed && background) {
        // Moved before OnDrag measures from the ring's centre, so a press on a movable ring starts
        // near zero, while one off the centre of a fixed ring steers at once.
        background->setAnchoredPosition(ScreenPointToAnchoredPosition(pointer.position));
        showRing(true);
    }
    OnDrag(pointer);
}

void MyjoyStick::OnDrag(engine::ui::PointerEventData& pointer) {
    if (!background) return;
    engine::Vec2 c = background->screenPivot();
    engine::Vec2 radius = background->rect().size() * 0.5f;
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    engine::Vec2 offset = pointer.position - c;
    // The radius is in canvas units and the offset in pixels, hence the scale. With radius 100 and
    // scale 2, a finger 100 pixels to the right gives 0.5. A ring of zero width or height gives 0
    // on that axis instead of dividing by zero.
    input = {radius.x > 0 ? offset.x / (radius.x * scale) : 0,
             radius.y > 0 ? offset.y / (radius.y * scale) : 0};
    // Keeps the raw offset, before the dead zone and limit change input.
    dis = input;
    HandleInput(input.magnitude(), input.normalized(), radius, nullptr);
    // Uses input as HandleInput left it, so the knob stays within the ring.
    if (handle) handle->setAnchoredPosition(perAxis(radius, input));
}

void MyjoyStick::HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius,
                             const engine::Entity* cam) {
    (void)cam;
    // A dynamic ring follows the finger by the excess only: with radius 100, threshold 1 and
    // magnitude 1.5 it shifts 50 units towards the finger.
    if (joystickType == JoystickType::Dynamic && magnitude > MoveThreshold && background)
        background->setAnchoredPosition(background->anchoredPosition() +
                                        perAxis(radius, normalised) * (magnitude - MoveThreshold));
    if (magnitude > deadZone) {
        // Only the length is cut: (3, 4) becomes (0.6, 0.8). A magnitude equal to the dead zone
        // still counts as inside it.
        if (magnitude > 1) input = normalised;
    } else {
        input = {0, 0};
    }
}

void MyjoyStick::OnPointerUp(engine::ui::PointerEventData& pointer) {
    (void)pointer;
    if (GameManager* gm = GameManager::Instance.get()) gm->IsShowStartPanel = false;
    if (joystickType != JoystickType::Fixed) showRing(false);
    input = {0, 0};
    centreKnob();
}

engine::Vec2 MyjoyStick::ScreenPointToAnchoredPosition(engine::Vec2 screenPosition) {
    engine::Vec2 local{};
    if (!baseRect || !engine::ui::RectTransform::screenPointToLocalPointInRectangle(
                         *baseRect, screenPosition, _camera.get(), local))
        return {0, 0};
    return local;
}

TIPTOE_TYPE(MyjoyStick) {
    // DeadZone is registered as a property, so values set through it pass SetDeadZone and lose
    // their sign.
    t.base<BasePanel>()
        .field("joystickType", &MyjoyStick::joystickType)
        .field("background", &MyjoyStick::background)
        .field("handle", &MyjoyStick::handle)
        .field("MoveThreshold", &MyjoyStick::MoveThreshold).range(0, 10000)
        .property("DeadZone", &MyjoyStick::DeadZone, &MyjoyStick::SetDeadZone).range(0, 10000)
        .field("input", &MyjoyStick::input)
        .field("center", &MyjoyStick::center)
        .field("fixedPosition", &MyjoyStick::fixedPosition)
        .op("SetMode", &MyjoyStick::SetMode);
}
