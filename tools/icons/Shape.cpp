/*
 * Builds shapes as functions that return a distance. Combining them wraps the operands, held by
 * copy, in a new function, so a result outlives its parts and each sample runs through the whole
 * chain.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>

namespace icons {

Shape Shapes::circle(P c, float r) {
    return [=](P p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}

Shape Shapes::roundedBox(P c, float hx, float hy, float r) {
    return [=](P p) {
        // Distances to an inner box smaller by r; taking r off again at the end rounds the
        // corners.
        float qx = std::fabs(p.x - c.x) - (hx - r), qy = std::fabs(p.y - c.y) - (hy - r);
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Shape Shapes::polygon(std::vector<P> v) {
    return [v = std::move(v)](P p) {
        float best = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            P a = v[j], b = v[i];
            float ex = b.x - a.x, ey = b.y - a.y;
            float wx = p.x - a.x, wy = p.y - a.y;
            // Limits the nearest point to the edge itself, not the endless line through it.
            float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
            // Crossings of a ray to the right tell inside from outside.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * ex / ey) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Shape Shapes::unite(Shape a, Shape b) {
    return [=](P p) { return std::min(a(p), b(p)); };
}

Shape Shapes::subtract(Shape a, Shape b) {
    return [=](P p) { return std::max(a(p), -b(p)); };
}

Shape Shapes::inflate(Shape s, float amount) {
    return [=](P p) { return s(p) - amount; };
}

Shape Shapes::rotate(Shape s, float degrees) {
    // Negative because the sampled point is turned back, which makes the shape appear turned
    // forward.
    float r = -degrees * 3.14159265f / 180.0f;
    float c = std::cos(r), n = std::sin(r);
    return [=](P p) { return s({p.x * c - p.y * n, p.x * n + p.y * c}); };
}

}  // namespace icons
