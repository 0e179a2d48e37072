/*
 * Turns each kind of tween into a pair of functions, one that captures the start state and one
 * that writes the value for a given progress, and hands them to the world's TweenSystem as a
 * Tween::Driver. Moves, scales and the generic tweens go through value(), which builds the pair
 * from a getter and a setter; rotation and shaking build their own because they need other state
 * than two end values. Both routes finish in start(), which checks the world and the duration.
 * What the first function captures lives in a shared block that the second one reads.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/tween/TweenSystem.h"
#include "engine/core/World.h"

namespace engine {

namespace {

float blend(float a, float b, float p) {
    return Mathf::LerpUnclamped(a, b, p);
}
Vec3 blend(Vec3 a, Vec3 b, float p) {
    return Vec3::LerpUnclamped(a, b, p);
}
// Unclamped, so overshooting curves overshoot colours too.
Rgba blend(Rgba a, Rgba b, float p) {
    return {blend(a.r, b.r, p), blend(a.g, b.g, p), blend(a.b, b.b, p), blend(a.a, b.a, p)};
}
float offsetBy(float a, float b) {
    return a + b;
}
Vec3 offsetBy(Vec3 a, Vec3 b) {
    return a + b;
}
Rgba offsetBy(Rgba a, Rgba b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// Takes over the driver and registers the tween; `kind` only words the log messages. Without a
// world the caller gets an empty handle, whose setters can still be chained.
TweenHandle start(Object* target, float duration, Tween::Driver driver, const char* kind) {
    if (!World::hasCurrent()) {
        Log::error(std::string("cannot start a ") + kind + " tween: there is no world");
        return {};
    }
    // Negated so that NaN, which fails the comparison, is caught together with negative durations.
    // Zero passes without a warning.
    if (!(duration >= 0)) {
        Log::warn(std::string(kind) + " tween duration " + std::to_string(duration) +
                  " is not a positive number; it ends at its first advance");
        duration = 0;
    }
    auto tween = std::make_shared<Tween>(target, duration, std::move(driver));
    // The system is added to the world on first use. It and the returned handle then share
    // ownership of the tween.
    World::current().systemOrAdd<TweenSystem>().add(tween);
    return TweenHandle(std::move(tween));
}

// Works for each type that has both a blend() and an offsetBy() overload above; a new value type
// needs the two of them.
template <typename T>
TweenHandle value(Object* target, std::function<T()> get, std::function<void(T)> set, T to,
                  float duration, const char* kind) {
    // Calling an empty std::function throws, so it is refused here instead of failing later in the
    // middle of a pass.
    if (!get || !set) {
        Log::error(std::string("cannot start a ") + kind + " tween without a getter and a setter");
        return {};
    }
    struct Span {
        T from{}, to{};
    };
    // Shared because the two driver functions are separate objects: the first fills in `from`, the
    // second reads it at each step.
    auto span = std::make_shared<Span>();
    span->to = to;
    Tween::Driver driver{
        [span, get = std::move(get)](bool relative) {
            span->from = get();
            // Turns the offset into an end value once the start is known: from 3 with `to` 2, the
            // tween runs to 5.
            if (relative) span->to = offsetBy(span->from, span->to);
        },
        [span, set = std::move(set)](float p) { set(blend(span->from, span->to, p)); }};
    return start(target, duration, std::move(driver), kind);
}

TweenHandle moveTween(Transform& t, Vec3 to, float duration, bool local) {
    // The lambdas keep a bare pointer to the transform. Passing its entity as the target ties the
    // tween to that entity's life, so a new kind of transform tween must do the same.
    Transform* tp = &t;
    auto get = [tp, local] { return local ? tp->localPosition() : tp->position(); };
    auto set = [tp, local](Vec3 p) { local ? tp->setLocalPosition(p) : tp->setPosition(p); };
    return value<Vec3>(&t.entity(), get, set, to, duration, "move");
}

TweenHandle moveAxis(Transform& t, int axis, float to, float duration, bool local) {
    Transform* tp = &t;
    auto get = [tp, local, axis] { return (local ? tp->localPosition() : tp->position())[axis]; };
    auto set = [tp, local, axis](float v) {
        // Reads the position afresh at each step and replaces a single component, so changes that
        // other code makes to the other two axes are kept.
        Vec3 p = local ? tp->localPosition() : tp->position();
        p[axis] = v;
        local ? tp->setLocalPosition(p) : tp->setPosition(p);
    };
    return value<float>(&t.entity(), get, set, to, duration, "move");
}

// A unit vector with the axes of `mask` that are zero left out; zero if none remain.
Vec3 masked(Vec3 v, Vec3 mask) {
    return Vec3{mask.x != 0 ? v.x : 0, mask.y != 0 ? v.y : 0, mask.z != 0 ? v.z : 0}.normalized();
}

// Draws a random unit vector restricted to the axes where the mask is not zero.
Vec3 randomDirection(Vec3 mask) {
    for (int tries = 0; tries < 16; ++tries) {
        Vec3 v = masked(
            {Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)},
            mask);
        // masked() has already normalized the vector, so this only rejects a draw that came out as
        // zero, not a short one.
        if (v.sqrMagnitude() > 0.01f) return v;
    }
    // Reached when every draw failed, as with an all-zero mask; the result is then zero and the
    // shake stays in place.
    return masked(mask, mask);
}

// The offsets a shake passes through: out to each shake point in turn, then home.
struct ShakePath {
    std::vector<Vec3> points;  // starts and ends with zero

    Vec3 at(float p) const {
        // Spreads the progress evenly over the segments: with 5 points and p = 0.6, s is 2.4,
        // which gives 40% of the way from point 2 to point 3. The clamp keeps an overshooting ease
        // inside the list, which must not be empty.
        float s = Mathf::Clamp01(p) * static_cast<float>(points.size() - 1);
        size_t i = static_cast<size_t>(s);
        // At p = 1 the index is that of the last point, which has no successor to blend with.
        if (i + 1 >= points.size()) return points.back();
        return Vec3::LerpUnclamped(points[i], points[i + 1], s - static_cast<float>(i));
    }
};

ShakePath makeShakePath(float duration, Vec3 strength, float vibrato, float randomness,
                        bool fadeOut) {
    // At least one shake, however short the time: 10 per second over 0.5 s gives 5, while over
    // 0.01 s the count rounds to 0 and is raised to 1.
    int shakes = std::max(1, static_cast<int>(std::lround(vibrato * duration)));
    randomness = Mathf::Clamp(randomness, 0, 180);
    // The sign of the strength does not matter. The absolute values serve twice: zeros keep an
    // axis still, and the others set the reach along their axis.
    Vec3 mask{std::fabs(strength.x), std::fabs(strength.y), std::fabs(strength.z)};
    ShakePath path;
    // One point for each shake, plus the zero at either end.
    path.points.reserve(static_cast<size_t>(shakes) + 2);
    path.points.push_back({});
    Vec3 dir = randomDirection(mask);
    for (int i = 0; i < shakes; ++i) {
        if (i > 0) {
            // Mostly back the other way, turned by up to `randomness` degrees.
            Vec3 side = Vec3::Cross(dir, randomDirection(Vec3::one())).normalized();
            // `side` is perpendicular to `dir`, so turning about it swings the reversed direction
            // by the full angle. With randomness 0 the shakes alternate between two opposite
            // directions.
            Vec3 turned = Quat::angleAxis(Random::range(-randomness, randomness), side) * -dir;
            Vec3 next = masked(turned, mask);
            // If the turn ended wholly along a still axis, masking leaves nothing, and the shake
            // goes straight back instead.
            dir = next.sqrMagnitude() > 0.01f ? next : -dir;
        }
        // With 5 shakes the fading amplitudes are 1, 0.8, 0.6, 0.4 and 0.2; the closing zero point
        // completes the fade.
        float amplitude = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(shakes) : 1;
        // `dir` has unit length, so no component exceeds the strength of its axis.
        path.points.push_back(Vec3::scale(dir, mask) * amplitude);
    }
    path.points.push_back({});
    return path;
}

}  // namespace

TweenHandle Tweens::move(Transform& t, Vec3 to, float d) {
    return moveTween(t, to, d, false);
}
TweenHandle Tweens::moveX(Transform& t, float to, float d) {
    return moveAxis(t, 0, to, d, false);
}
TweenHandle Tweens::moveY(Transform& t, float to, float d) {
    return moveAxis(t, 1, to, d, false);
}
TweenHandle Tweens::moveZ(Transform& t, float to, float d) {
    return moveAxis(t, 2, to, d, false);
}
TweenHandle Tweens::localMove(Transform& t, Vec3 to, float d) {
    return moveTween(t, to, d, true);
}
TweenHandle Tweens::localMoveX(Transform& t, float to, float d) {
    return moveAxis(t, 0, to, d, true);
}
TweenHandle Tweens::localMoveY(Transform& t, float to, float d) {
    return moveAxis(t, 1, to, d, true);
}
TweenHandle Tweens::localMoveZ(Transform& t, float to, float d) {
    return moveAxis(t, 2, to, d, true);
}

TweenHandle Tweens::localRotate(Transform& t, Vec3 toEuler, float duration, RotateMode mode) {
    // Keeps the turn rather than the end angles, so that all three modes below reduce to the same
    // step: from + by * p.
    struct Turn {
        Vec3 from, by;
    };
    auto turn = std::make_shared<Turn>();
    Transform* tp = &t;
    Tween::Driver driver{
        [turn, tp, toEuler, mode](bool relative) {
            turn->from = tp->localEulerAngles();
            for (int a = 0; a < 3; ++a) {
                float from = turn->from[a], to = toEuler[a];
                // From 350 to 10, Fast turns by 20 and Literal by -340, while a relative tween
                // takes the 10 itself as the turn.
                turn->by[a] = relative                   ? to
                              : mode == RotateMode::Fast ? Mathf::DeltaAngle(from, to)
                                                         : to - from;
            }
        },
        [turn, tp](float p) { tp->setLocalEulerAngles(turn->from + turn->by * p); }};
    return start(&t.entity(), duration, std::move(driver), "rotate");
}

TweenHandle Tweens::scale(Transform& t, Vec3 to, float duration) {
    Transform* tp = &t;
    return value<Vec3>(
        &t.entity(), [tp] { return tp->localScale(); }, [tp](Vec3 s) { tp->setLocalScale(s); }, to,
        duration, "scale");
}

TweenHandle Tweens::scale(Transform& t, float to, float duration) {
    return scale(t, Vec3{to, to, to}, duration);
}

TweenHandle Tweens::fade(Object* target, std::function<float()> getAlpha,
                         std::function<void(float)> setAlpha, float to, float duration) {
    return value<float>(target, std::move(getAlpha), std::move(setAlpha), to, duration, "fade");
}

TweenHandle Tweens::fieldOfView(Object* camera, std::function<float()> getFov,
                                std::function<void(float)> setFov, float to, float duration) {
    return value<float>(camera, std::move(getFov), std::move(setFov), to, duration,
                        "field of view");
}

TweenHandle Tweens::to(Object* target, std::function<float()> getter,
                       std::function<void(float)> setter, float to, float duration) {
    return value<float>(target, std::move(getter), std::move(setter), to, duration, "value");
}

TweenHandle Tweens::to(Object* target, std::function<Vec3()> getter,
                       std::function<void(Vec3)> setter, Vec3 to, float duration) {
    return value<Vec3>(target, std::move(getter), std::move(setter), to, duration, "value");
}

TweenHandle Tweens::to(Object* target, std::function<Rgba()> getter,
                       std::function<void(Rgba)> setter, Rgba to, float duration) {
    return value<Rgba>(target, std::move(getter), std::move(setter), to, duration, "value");
}

TweenHandle Tweens::shakePosition(Transform& t, float duration, Vec3 strength, float vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
    struct Shake {
        Vec3 home;
        ShakePath path;
    };
    auto shake = std::make_shared<Shake>();
    Transform* tp = &t;
    // start() corrects only its own copy of the duration, and the path's shake count is computed
    // from this one. The original still goes to start(), so its warning appears.
    float length = duration > 0 ? duration : 0;
    Tween::Driver driver{[=](bool) {
                             // Home and path are both fixed when the tween starts. The relative
                             // flag is ignored, as a shake has no end value to offset.
                             shake->home = tp->localPosition();
                             shake->path =
                                 makeShakePath(length, strength, vibrato, randomness, fadeOut);
                         },
                         [shake, tp, snapping](float p) {
                             // Lands exactly on the home position, which snapping would otherwise
                             // round. Progress beyond 1 from an overshooting ease ends up here
                             // too.
                             if (p >= 1) return tp->setLocalPosition(shake->home);
                             Vec3 pos = shake->home + shake->path.at(p);
                             // Rounds the final position, not the offset: home 0.5 with an offset
                             // of 0.2 gives 1.
                             if (snapping)
                                 pos = {std::round(pos.x), std::round(pos.y), std::round(pos.z)};
                             tp->setLocalPosition(pos);
                         }};
    return start(&t.entity(), duration, std::move(driver), "shake");
}

TweenHandle Tweens::shakePosition(Transform& t, float duration, float strength, float vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
    return shakePosition(t, duration, Vec3{strength, strength, strength}, vibrato, randomness,
                         snapping, fadeOut);
}

int Tweens::kill(const Object* target, bool complete) {
    if (!target || !World::hasCurrent()) return 0;
    // Looks the system up without adding it; if there is none, nothing is killed and the count is
    // 0.
    TweenSystem* system = World::current().system<TweenSystem>();
    return system ? system->kill(target, complete) : 0;
}

int Tweens::kill(const Transform& transform, bool complete) {
    return kill(&transform.entity(), complete);
}

int Tweens::kill(const Transform* transform, bool complete) {
    return transform ? kill(&transform->entity(), complete) : 0;
}

}  // namespace engine
