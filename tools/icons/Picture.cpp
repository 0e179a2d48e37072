/*
 * Blends shapes into a float buffer one pixel at a time and converts it to 8-bit PNG at the end.
 * Colours are held multiplied by their alpha while painting, and reading a pixel divides it out
 * again.
 */
#include "Picture.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace icons {

// All zeros means fully transparent. Converting to size_t first keeps the product from overflowing
// int.
Picture::Picture(int size) : size_(size), rgba_(size_t(size) * size * 4, 0.0f) {}

void Picture::fill(const Shape& shape, Colour c, float shade) {
    const float pixel = 2.0f / float(size_);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            // Samples the pixel's centre and flips y, since rows count down while picture units go
            // up.
            P p{(x + 0.5f) * pixel - 1, 1 - (y + 0.5f) * pixel};
            // Coverage is 0.5 on the edge, and reaches 1 half a pixel inside and 0 half a pixel
            // outside.
            float cover = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
            if (cover <= 0) continue;
            float k = 1 - shade * (1 - p.y) * 0.5f;  // 1 at the top, 1 - shade at the bottom
            float a = c.a * cover;
            float* d = &rgba_[(size_t(y) * size_ + x) * 4];
            d[0] = c.r * k * a + d[0] * (1 - a);
            d[1] = c.g * k * a + d[1] * (1 - a);
            d[2] = c.b * k * a + d[2] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
}

void Picture::outline(const Shape& shape, float width, Colour colour) {
    fill(Shapes::inflate(shape, width), colour);
}

Colour Picture::at(int x, int y) const {
    const float* d = &rgba_[(size_t(y) * size_ + x) * 4];
    // An untouched pixel has no colour to recover, and dividing by its alpha would divide by zero.
    if (d[3] <= 0) return {0, 0, 0, 0};
    return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

bool Picture::writePng(const std::string& file, std::string& error) const {
    std::vector<unsigned char> bytes(rgba_.size());
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            Colour c = at(x, y);
            unsigned char* o = &bytes[(size_t(y) * size_ + x) * 4];
            o[0] = (unsigned char)std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255);
            o[1] = (unsigned char)std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255);
            o[2] = (unsigned char)std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255);
            o[3] = (unsigned char)std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255);
        }
    if (!stbi_write_png(file.c_str(), size_, size_, 4, bytes.data(), size_ * 4)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace icons
