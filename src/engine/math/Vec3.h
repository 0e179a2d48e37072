/*
 * Provides the 3D vector arithmetic that the quaternion, matrix and frustum code is built on.
 * Operations work on values, and only the compound assignments and the writable index change a
 * vector in place. Near-zero lengths are handled before dividing, and Quat relies on normalized()
 * returning an exact zero to detect missing directions.
 */
#pragma once
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

// World space: metres, y up, +z forward, +x right.
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x and 1 is y; any other index selects z, with no range check.
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // A zero vector stays zero.
    Vec3 normalized() const {
        float m = magnitude();
        return m > Mathf::Epsilon ? *this / m : Vec3{};
    }

    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the operands sets the sign: up cross forward gives right, and swapping them
    // gives left.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float m = d.magnitude();
        // Returning target itself makes the move land exactly instead of overshooting, and the
        // second test avoids dividing by a near-zero distance.
        if (m <= maxDelta || m < Mathf::Epsilon) return target;
        return current + d * (maxDelta / m);
    }
    // Unsigned angle in degrees; 0 when either vector is zero.
    static float angle(Vec3 a, Vec3 b) {
        float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (denom < Mathf::Epsilon) return 0;
        // Rounding can carry the cosine slightly past 1 for parallel vectors, where acos would
        // return NaN.
        return std::acos(Mathf::Clamp(dot(a, b) / denom, -1, 1)) * Mathf::Rad2Deg;
    }
    static Vec3 ClampMagnitude(Vec3 v, float maxLength) {
        float m = v.magnitude();
        return m > maxLength && m > 0 ? v * (maxLength / m) : v;
    }
    // Removes the part of v along normal, which need not be unit length because of the division by
    // n2. For v = (1, 2, 0) and normal (0, 2, 0), 4 / 4 = 1 normal is subtracted, leaving (1, 0,
    // 0). A near-zero normal leaves v as it is.
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
        float n2 = normal.sqrMagnitude();
        if (n2 < Mathf::Epsilon) return v;
        return v - normal * (dot(v, normal) / n2);
    }
};

inline constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

}  // namespace engine
