#pragma once
// A picture's mip levels made on the CPU: each level from the one above, half its size
// (at least 1) as GL counts levels, every texel a bilinear sample of the level above at
// the texel's centre, with weights in 1/256 and 8-bit blends that round, so an even
// level is the rounded mean of each 2 x 2 block. Mesa's software rasteriser makes the
// same levels from glGenerateMipmap (to the texel, but for a few texels in large levels
// of odd size), which it draws with blits it compiles first: the longest wait of a
// start-up. Other drivers filter in their own ways, and this is as good as theirs.
#include <cstdint>
#include <vector>

namespace engine {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top, 4 bytes a texel
};

// The level below a `width` x `height` RGBA8 level (width, height >= 1).
MipLevel halveForMip(const std::uint8_t* rgba, int width, int height);

}  // namespace engine
