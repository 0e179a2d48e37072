#include "autoplay/Thumb.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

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
    const engine::Vec2 r = rest();
    world_.input().queuePointer(
        {PointerPhase::Move, {r.x + dir.x / length * reach(), r.y + dir.y / length * reach()}});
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
