#pragma once
// A 2-D affine map (rotation, scale, translation) from an element's local canvas
// units to screen pixels. Small on purpose: the canvas needs nothing more.
#include <cmath>

#include "engine/math/Vec2.h"

namespace engine {

struct Affine2 {
    // x' = a x + c y + tx, y' = b x + d y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // (this * o)(p) == this(o(p))
    Affine2 operator*(const Affine2& o) const {
        Affine2 r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }

    float determinant() const { return a * d - b * c; }

    // False (and `out` untouched) when the map squashes everything onto a line or point.
    bool inverse(Affine2& out) const {
        float det = determinant();
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1.0f / det;
        out.a = d * inv;
        out.b = -b * inv;
        out.c = -c * inv;
        out.d = a * inv;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }

    // Translate * rotate (radians, counter-clockwise on screen) * scale.
    static Affine2 trs(Vec2 t, float radians, Vec2 s) {
        Affine2 m;
        float cs = 1, sn = 0;
        if (radians != 0) {
            cs = std::cos(radians);
            sn = std::sin(radians);
        }
        m.a = cs * s.x;
        m.b = sn * s.x;
        m.c = -sn * s.y;
        m.d = cs * s.y;
        m.tx = t.x;
        m.ty = t.y;
        return m;
    }
};

}  // namespace engine
