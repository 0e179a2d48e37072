#pragma once
// An RGBA picture painted with shapes: each fill is laid over what is there,
// with edges smoothed over about a pixel. Written out as PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "Shape.h"

namespace icons {

struct Colour {
    float r, g, b, a = 1;
};

class Picture {
  public:
    explicit Picture(int size);
    int size() const { return size_; }
    // Lays `colour` over the shape; `shade` (optional) darkens towards the bottom
    // by that fraction, for a soft rounded look.
    void fill(const Shape& shape, Colour colour, float shade = 0);
    // A border of `width` picture units around the shape's edge (drawn before the fill).
    void outline(const Shape& shape, float width, Colour colour);
    Colour at(int x, int y) const;
    bool writePng(const std::string& file, std::string& error) const;

  private:
    int size_;
    std::vector<float> rgba_;  // premultiplied, rows from the top
};

}  // namespace icons
