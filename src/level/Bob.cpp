/*
 * Recomputes the local height each frame as rest height plus a sine of game time, leaving x and z
 * as they are.
 */
#include "level/Bob.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflection/TypeRegistry.h"

void Bob::Awake() {
    restY_ = transform().localPosition().y;
    engine::Vec3 at = transform().position();
    phase_ = at.x + at.z;
}

void Bob::Update() {
    // Guards the fmod and the division below against a zero period.
    if (period <= 0) return;
    // The time within one period, in double, so that long sessions keep a smooth bob.
    float within = static_cast<float>(std::fmod(engine::Time::time, double(period)));
    // With period 1.6 and phase 0, 0.4 s into the cycle gives a quarter turn, so the entity stands
    // a full amplitude above rest.
    float angle = 2 * engine::Mathf::PI * within / period + phase_;
    engine::Vec3 p = transform().localPosition();
    p.y = restY_ + amplitude * std::sin(angle);
    transform().setLocalPosition(p);
}

TIPTOE_TYPE(Bob) {
    t.base<engine::Behaviour>()
        .field("amplitude", &Bob::amplitude).range(-100, 100)
        .field("period", &Bob::period).range(0, 3600);
}
