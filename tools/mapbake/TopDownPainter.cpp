/*
 * Rasterises triangles from above into two per-pixel arrays, one of heights and one of lit
 * colours, then turns them into RGBA bytes. The height array settles which surface shows, so
 * triangles at different heights may come in any order. finish() only reads the arrays and works
 * out the edge lines itself, because a height step can be judged only once the neighbouring pixels
 * are final; call it after the last triangle.
 */
#include "TopDownPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mapbake {

namespace {
// Lower than any finite height, so the first surface at a pixel wins even when it lies below zero.
constexpr float kNothing = -std::numeric_limits<float>::infinity();
constexpr float kStep = 0.25f;  // a height change that draws an edge line (metres)
}  // namespace

TopDownPainter::TopDownPainter(float minX, float minZ, float maxX, float maxZ, float ppm)
    : minX_(minX),
      maxZ_(maxZ),
      ppm_(ppm),
      width_(std::max(1, int(std::lround((maxX - minX) * ppm)))),
      height_(std::max(1, int(std::lround((maxZ - minZ) * ppm)))),
      top_(size_t(width_) * height_, kNothing),
      colour_(size_t(width_) * height_) {}

void TopDownPainter::triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Rgba colour) {
    // Pixel coordinates: x to the right, row down from the far edge.
    auto px = [this](engine::Vec3 p) {
        return engine::Vec3{(p.x - minX_) * ppm_, p.y, (maxZ_ - p.z) * ppm_};
    };
    engine::Vec3 p0 = px(a), p1 = px(b), p2 = px(c);
    // Twice the signed area. Dividing the weights by it makes them positive inside for either
    // winding, so faces turned downwards are painted too.
    float area = (p1.x - p0.x) * (p2.z - p0.z) - (p2.x - p0.x) * (p1.z - p0.z);
    if (std::fabs(area) < 1e-6f) return;  // seen edge on (a wall's side)
    engine::Vec3 n = engine::Vec3::Cross(b - a, c - a).normalized();
    // Level ground gets 1.0, a 45 degree slope about 0.89, and a nearly upright face close to
    // 0.62.
    float light = 0.62f + 0.38f * std::fabs(n.y);
    engine::Rgba lit{colour.r * light, colour.g * light, colour.b * light, 1};
    int x0 = std::max(0, int(std::floor(std::min({p0.x, p1.x, p2.x}))));
    int x1 = std::min(width_ - 1, int(std::ceil(std::max({p0.x, p1.x, p2.x}))));
    int y0 = std::max(0, int(std::floor(std::min({p0.z, p1.z, p2.z}))));
    int y1 = std::min(height_ - 1, int(std::ceil(std::max({p0.z, p1.z, p2.z}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float sx = float(x) + 0.5f, sy = float(y) + 0.5f;
            float w0 = ((p1.x - sx) * (p2.z - sy) - (p2.x - sx) * (p1.z - sy)) / area;
            float w1 = ((p2.x - sx) * (p0.z - sy) - (p0.x - sx) * (p2.z - sy)) / area;
            float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            float h = w0 * p0.y + w1 * p1.y + w2 * p2.y;
            size_t i = size_t(y) * width_ + x;
            // On equal heights the triangle drawn first stays.
            if (h <= top_[i]) continue;
            top_[i] = h;
            colour_[i] = lit;
        }
}

std::vector<std::uint8_t> TopDownPainter::finish(engine::Rgba ground) const {
    std::vector<std::uint8_t> out(size_t(width_) * height_ * 4);
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            size_t i = size_t(y) * width_ + x;
            engine::Rgba c = top_[i] == kNothing ? ground : colour_[i];
            // An edge where this pixel stands above a neighbour: walls get a rim.
            float here = top_[i];
            bool edge = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                float there = top_[size_t(ny) * width_ + nx];
                // Only the higher side darkens: with heights 2.0 and 1.5 side by side, the 2.0
                // pixel gets the line. Empty pixels get none.
                if (here != kNothing && (there == kNothing || here - there > kStep)) edge = true;
            }
            float k = edge ? 0.6f : 1.0f;
            out[i * 4 + 0] = byte(c.r * k);
            out[i * 4 + 1] = byte(c.g * k);
            out[i * 4 + 2] = byte(c.b * k);
            out[i * 4 + 3] = 255;
        }
    return out;
}

}  // namespace mapbake
