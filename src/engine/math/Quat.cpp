/*
 * Builds, blends and measures rotations held as quaternions. Degenerate input, such as a zero axis
 * or direction, mostly falls back to the identity instead of producing NaN. Since q and -q are the
 * same rotation, the blends and angle() allow for the sign, and rotateTowards builds on angle()
 * and slerp. The Euler conversions must keep matching each other's axis order.
 */
#include "engine/math/Quat.h"

#include <cmath>

namespace engine {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // Vec3::normalized returns an exact zero for a very short axis, so comparing with 0 is enough.
    if (n.sqrMagnitude() == 0) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    // The rightmost factor acts first, giving z, then x, then y; eulerAngles() depends on this
    // order.
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) *
           angleAxis(d.z, Vec3::forward());
}

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < Mathf::Epsilon) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Expects unit, mutually perpendicular axes. Each branch divides by four times a component that is
// large enough, so the divisor stays away from zero. For a 90 degree turn about y the trace is 1,
// s is 2.828, and y and w both come out as 0.707.
static Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Columns of the rotation matrix are r, u, f.
    float trace = r.x + u.y + f.z;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vec3 r = Vec3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0) {
        // forward parallel to up: pick any right angle
        r = Vec3::Cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f).normalized();
    }
    Vec3 u = Vec3::Cross(f, r);
    return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors have a zero cross product, so any perpendicular axis serves for the half
    // turn; up replaces right when a lies along x.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), a);
        return angleAxis(180, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product has length sin and 1 + d is 1 + cos, so normalising yields the half-angle
    // form without trigonometry.
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

Quat Quat::lerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to 1, sin(theta) nears zero and rounding could push d past acos's domain; the linear
    // blend is nearly identical there.
    if (d > 0.9995f) return lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

float Quat::angle(Quat a, Quat b) {
    // The dot is the cosine of half the angle; its absolute value keeps the result within 0..180
    // degrees.
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    return 2.0f * std::acos(std::fmin(d, 1.0f)) * Mathf::Rad2Deg;
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
    float between = angle(from, to);
    if (between <= maxDegrees || between < 1e-4f) return to;
    // With 90 degrees between them and a limit of 30, this blends a third of the way.
    return slerp(from, to, maxDegrees / between);
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Also catches a tiny negative angle that rounds to exactly 360 after the addition.
    if (r >= 359.9995f) r = 0;
    return r;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): q = Ry * Rx * Rz.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // With pitch near 90 degrees, y and z turn about the same axis, so z is set to 0 and y takes
    // the whole turn.
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1 - 2.0f * (q.y * q.y + q.z * q.z)) *
             Mathf::Rad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1 - 2.0f * (q.x * q.x + q.y * q.y)) *
             Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1 - 2.0f * (q.x * q.x + q.z * q.z)) *
             Mathf::Rad2Deg;
    }
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

}  // namespace engine
