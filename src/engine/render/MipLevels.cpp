/*
 * Shrinks an RGBA8 picture to its next mip level. Sampling positions are worked out once per
 * column and once per row, then the pixel loop blends four source texels in integers, across first
 * and then down.
 */
#include "engine/render/MipLevels.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Where destination texel `i` of `count` samples a source line of `size` texels: the
// first of its two texels and the weight of the second, in 1/256.
struct Tap {
    int first;
    int weight;
};

std::vector<Tap> taps(int count, int size) {
    std::vector<Tap> out(static_cast<size_t>(count));
    const float step = 1.0f / float(count);
    for (int i = 0; i < count; ++i) {
        // Texel centres lie at half positions, hence both halves. From 4 texels to 2, texel 0
        // lands at 0.5, or 128 in 1/256: first 0, weight 128. From 5 to 2 it lands at 0.75: weight
        // 192.
        const float centre = (float(i) + 0.5f) * step * float(size) - 0.5f;
        const int fixed = static_cast<int>(std::nearbyint(centre * 256.0f));
        out[size_t(i)] = {fixed >> 8, fixed & 255};
    }
    return out;
}

int blend(int a, int b, int weight) {
    // Adding 128 rounds to nearest: 10 and 13 at weight 128 give 10 + (512 >> 8) = 12.
    return a + (((b - a) * weight + 128) >> 8);
}

}  // namespace

MipLevel halveForMip(const std::uint8_t* rgba, int width, int height) {
    MipLevel level;
    level.width = std::max(1, width / 2);
    level.height = std::max(1, height / 2);
    level.rgba.resize(size_t(level.width) * size_t(level.height) * 4);
    const std::vector<Tap> across = taps(level.width, width), down = taps(level.height, height);
    // A side one texel long still asks for texel 1 as its second tap; the clamp reads texel 0
    // again instead of leaving the picture.
    auto column = [&](int x) { return std::clamp(x, 0, width - 1); };
    auto row = [&](int y) { return std::clamp(y, 0, height - 1); };
    std::uint8_t* out = level.rgba.data();
    for (const Tap& ty : down) {
        const std::uint8_t* top = rgba + size_t(row(ty.first)) * size_t(width) * 4;
        const std::uint8_t* bottom = rgba + size_t(row(ty.first + 1)) * size_t(width) * 4;
        for (const Tap& tx : across) {
            const size_t left = size_t(column(tx.first)) * 4, right = size_t(column(tx.first + 1)) * 4;
            for (int c = 0; c < 4; ++c) {
                const int upper = blend(top[left + c], top[right + c], tx.weight);
                const int lower = blend(bottom[left + c], bottom[right + c], tx.weight);
                *out++ = static_cast<std::uint8_t>(blend(upper, lower, ty.weight));
            }
        }
    }
    return level;
}

}  // namespace engine
