/*
 * Holds a colour as four floats, opaque white by default, and blends it; the constructors store
 * components as given, without clamping.
 */
#pragma once
#include "engine/math/Mathf.h"

namespace engine {

// Colour with components 0..1.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Rgba&) const = default;

    static constexpr Rgba white() { return {1, 1, 1, 1}; }
    static constexpr Rgba black() { return {0, 0, 0, 1}; }
    static constexpr Rgba clear() { return {0, 0, 0, 0}; }
    constexpr Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Alpha is blended like the colour channels, without premultiplying; t outside 0..1 gives one
    // of the end colours.
    static Rgba lerp(Rgba x, Rgba y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
};

}  // namespace engine
