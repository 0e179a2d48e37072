#include "autoplay/Thumb.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/MyjoyStick.h"

using engine::PointerPhase;

engine::Vec2 Thumb::rest() const {
    return {engine::Screen::width * 0.5f, engine::Screen::height * 0.3f};
}

// Well past the ring's edge at any screen size (the ring is about 200 px across at 960 high).
float Thumb::reach() const {
    return 250.0f * static_cast<float>(engine::Screen::height) / 960.0f;
}

void Thumb::press() {
    if (down_) return;
    world_.input().queuePointer({PointerPhase::Down, rest()});
    down_ = true;
    justPressed_ = true;
}

// Where the ring shows on the screen and its radius in pixels; right after the
// press it comes under the thumb.
bool Thumb::ring(engine::Vec2& centre, float& radius) const {
    MyjoyStick* stick = MyjoyStick::Instance.get();
    engine::ui::RectTransform* rt = stick ? stick->background.get() : nullptr;
    if (!rt || !rt->entity().activeInHierarchy()) return false;
    const engine::Rect r = rt->screenRect();
    if (r.width <= 0) return false;
    centre = justPressed_ && stick->joystickType != JoystickType::Fixed
                 ? rest()
                 : engine::Vec2{r.x + r.width / 2, r.y + r.height / 2};
    radius = r.width / 2;
    return true;
}

void Thumb::steer(engine::Vec3 from, engine::Vec3 towards) {
    press();
    engine::Vec2 dir{towards.x - from.x, towards.z - from.z};
    // Through the camera: the way the step looks on the screen.
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Vec3 a = cam->WorldToScreenPoint(from);
        const engine::Vec3 b = cam->WorldToScreenPoint(from + (towards - from).normalized());
        if (a.z > 0 && b.z > 0) dir = {b.x - a.x, b.y - a.y};
    }
    const float length = std::hypot(dir.x, dir.y);
    if (length < 1e-5f) return;
    // Just inside the ring's edge: nearly full speed, and a ring that follows a
    // thumb beyond its edge stays put, so the push keeps its direction.
    engine::Vec2 centre = rest();
    float push = reach();
    float radius = 0;
    if (ring(centre, radius)) push = radius * kPushInside;
    justPressed_ = false;
    world_.input().queuePointer(
        {PointerPhase::Move, {centre.x + dir.x / length * push, centre.y + dir.y / length * push}});
}

void Thumb::release() {
    if (!down_) return;
    world_.input().queuePointer({PointerPhase::Up, rest()});
    down_ = false;
}

void Thumb::tapDown(engine::Vec2 at) {
    world_.input().queuePointer({PointerPhase::Down, at});
}

void Thumb::tapUp(engine::Vec2 at) {
    world_.input().queuePointer({PointerPhase::Up, at});
}
