#pragma once
// Signed distances to simple shapes in picture units (y up, the picture spans
// -1..1 on both axes): negative inside, positive outside. Icons are drawn by
// filling such distances with smooth edges, so they look clean at any size.
#include <functional>
#include <vector>

namespace icons {

struct P {
    float x = 0, y = 0;
};

using Shape = std::function<float(P)>;

struct Shapes {
    static Shape circle(P centre, float radius);
    // A box of half-size (hx, hy) with corners rounded by `radius`.
    static Shape roundedBox(P centre, float hx, float hy, float radius);
    // A polygon given by its corners in order (either winding).
    static Shape polygon(std::vector<P> corners);
    static Shape unite(Shape a, Shape b);
    static Shape subtract(Shape a, Shape b);
    // Grows (positive) or shrinks a shape by `amount`.
    static Shape inflate(Shape s, float amount);
    // The shape turned by `degrees` counter-clockwise about the centre of the picture.
    static Shape rotate(Shape s, float degrees);
};

}  // namespace icons
