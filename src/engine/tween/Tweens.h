#pragma once
// Starting and killing tweens. Every call builds a tween in the current world's
// TweenSystem and returns its handle for the chained settings; the tween reads its
// start value when it first advances (step 6 of a frame), not here.
//
// Targets: a tween of a Transform targets the Entity that owns it, so
// kill(&entity), kill(transform) and kill(&transform) all end it. Generic tweens
// (To, Fade, FieldOfView) target the Object passed in; their getter and setter are
// only called while that Object lives. A null target is allowed for values that
// belong to no object; such a tween can only be ended through its handle.
//
// Two tweens on the same value both write it; the later-created one wins each frame.
// Tweens are written by hand here: the engine needs only these few kinds, and they
// must take part in the world's frame and object lifetimes.
#include <functional>

#include "engine/math/Rgba.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/math/Vec3.h"

namespace engine {

class Object;

// Fast: each Euler angle turns the short way round (at most 180 degrees). Literal:
// each turns by the plain difference of the angles, so 0 -> 360 is a full spin.
enum class RotateMode { Fast, Literal };

class Tweens {
  public:
    // World position; one axis leaves the others free for other code.
    static TweenHandle move(Transform& transform, Vec3 to, float duration);
    static TweenHandle moveX(Transform& transform, float to, float duration);
    static TweenHandle moveY(Transform& transform, float to, float duration);
    static TweenHandle moveZ(Transform& transform, float to, float duration);
    // Position relative to the parent.
    static TweenHandle localMove(Transform& transform, Vec3 to, float duration);
    static TweenHandle localMoveX(Transform& transform, float to, float duration);
    static TweenHandle localMoveY(Transform& transform, float to, float duration);
    static TweenHandle localMoveZ(Transform& transform, float to, float duration);
    // Local Euler angles in degrees. With SetRelative the angles are a turn by that
    // much, taken literally in either mode.
    static TweenHandle localRotate(Transform& transform, Vec3 toEuler, float duration,
                                   RotateMode mode = RotateMode::Fast);
    static TweenHandle scale(Transform& transform, Vec3 to, float duration);
    static TweenHandle scale(Transform& transform, float to, float duration);

    // The alpha of a colour on `target` (a material's, an image's): the getter and
    // setter read and write just the alpha, so the colour itself may change meanwhile.
    static TweenHandle fade(Object* target, std::function<float()> getAlpha,
                            std::function<void(float)> setAlpha, float to, float duration);
    // A camera's field of view in degrees.
    static TweenHandle fieldOfView(Object* camera, std::function<float()> getFov,
                                   std::function<void(float)> setFov, float to, float duration);
    // Any value of `target`.
    static TweenHandle to(Object* target, std::function<float()> getter,
                          std::function<void(float)> setter, float to, float duration);
    static TweenHandle to(Object* target, std::function<Vec3()> getter,
                          std::function<void(Vec3)> setter, Vec3 to, float duration);
    static TweenHandle to(Object* target, std::function<Rgba()> getter,
                          std::function<void(Rgba)> setter, Rgba to, float duration);

    // Shakes the local position around where it was at the first advance and returns
    // there at the end. strength: largest offset per axis (0 keeps an axis still);
    // vibrato: shakes per second; randomness: how far, in degrees (0..180), each shake's
    // direction may turn away from straight back; snapping: whole-number positions;
    // fadeOut: the shakes die down towards the end. Uses engine::Random.
    static TweenHandle shakePosition(Transform& transform, float duration, Vec3 strength,
                                     float vibrato = 10, float randomness = 90,
                                     bool snapping = false, bool fadeOut = true);
    static TweenHandle shakePosition(Transform& transform, float duration, float strength = 1,
                                     float vibrato = 10, float randomness = 90,
                                     bool snapping = false, bool fadeOut = true);

    // Kills every running tween of a target; see above for what a target is.
    // Returns how many were killed.
    static int kill(const Object* target, bool complete = false);
    static int kill(const Transform& transform, bool complete = false);
    static int kill(const Transform* transform, bool complete = false);
};

}  // namespace engine
