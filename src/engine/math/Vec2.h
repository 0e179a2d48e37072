/*
 * Provides 2D vector arithmetic on small values: operators return new vectors, and the compound
 * forms assign through them. Lengths and distances build on magnitude(), while sqrMagnitude()
 * avoids the square root.
 */
#pragma once
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    // Compares components exactly, with no tolerance for rounding.
    constexpr bool operator==(const Vec2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // A zero vector stays zero.
    Vec2 normalized() const {
        float m = magnitude();
        // Lengths up to Epsilon count as zero, which avoids blowing up rounding noise into a
        // direction.
        return m > Mathf::Epsilon ? *this / m : Vec2{};
    }

    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    // Shortens without turning: (3, 4) with limit 2 is scaled by 2/5 to (1.2, 1.6). Shorter
    // vectors pass unchanged.
    static Vec2 ClampMagnitude(Vec2 v, float maxLength) {
        float m = v.magnitude();
        return m > maxLength && m > 0 ? v * (maxLength / m) : v;
    }
};

inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

}  // namespace engine
