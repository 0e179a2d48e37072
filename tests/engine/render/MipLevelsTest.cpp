// Mip levels made on the CPU: the sizes GL expects, the rounded 2 x 2 mean of even
// levels and the centred samples of odd ones, and the same texels as the software
// rasteriser's own glGenerateMipmap.
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <random>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/render/GlContext.h"
#include "engine/render/MipLevels.h"
#include "support/UnderDisplay.h"

using namespace engine;

namespace {

// A one-channel picture as RGBA with the same value in every channel.
std::vector<std::uint8_t> grey(const std::vector<int>& values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.insert(out.end(), 4, std::uint8_t(v));
    return out;
}

std::vector<int> firstChannel(const MipLevel& level) {
    std::vector<int> out;
    for (size_t i = 0; i < level.rgba.size(); i += 4) out.push_back(level.rgba[i]);
    return out;
}

}  // namespace

TEST(MipLevels, EachLevelHalvesAndBlendsAsTheRuleSays) {
    const struct {
        const char* what;
        int width, height;
        std::vector<int> texels, expected;
        int expectedWidth, expectedHeight;
    } cases[] = {
        // Rows round up first, then the column: (0, 1 | 0, 0) gives 1, not 0.
        {"2 x 2 block", 2, 2, {0, 1, 0, 0}, {1}, 1, 1},
        {"rounded mean", 4, 2, {10, 20, 200, 201, 30, 41, 0, 255}, {26, 165}, 2, 1},
        // Odd: the middle texel of three; of five, taps a quarter in from each side.
        {"three wide", 3, 1, {0, 90, 255}, {90}, 1, 1},
        {"five wide", 5, 1, {0, 64, 128, 192, 255}, {48, 208}, 2, 1},
        {"one high", 4, 1, {0, 100, 50, 51}, {50, 51}, 2, 1},
        {"one wide", 1, 2, {7, 9}, {8}, 1, 1},
        {"one texel", 1, 1, {33}, {33}, 1, 1},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> picture = grey(c.texels);
        const MipLevel level = halveForMip(picture.data(), c.width, c.height);
        EXPECT_EQ(level.width, c.expectedWidth) << c.what;
        EXPECT_EQ(level.height, c.expectedHeight) << c.what;
        EXPECT_EQ(firstChannel(level), c.expected) << c.what;
    }
}

TEST(MipLevels, MatchTheSoftwareRasterisersOwnMipmaps) {
    TIPTOE_NEEDS_DISPLAY();
    Platform platform;
    std::string error;
    ASSERT_TRUE(platform.open({64, 64, false}, error)) << error;
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer.find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "the levels follow llvmpipe's filter; this is " << renderer;
    std::mt19937 rng(5);
    // The shipped pictures' sizes (logo panel, font atlas, icons) and awkward ones.
    const int sizes[][2] = {{256, 207}, {1024, 256}, {256, 256}, {13, 7}, {100, 60}, {3, 5}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        std::vector<std::uint8_t> picture(size_t(w) * size_t(h) * 4);
        for (auto& v : picture) v = std::uint8_t(rng());
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        MipLevel level{w, h, picture};
        for (int i = 1; level.width > 1 || level.height > 1; ++i) {
            level = halveForMip(level.rgba.data(), level.width, level.height);
            std::vector<std::uint8_t> driver(level.rgba.size());
            glGetTexImage(GL_TEXTURE_2D, i, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
            ASSERT_EQ(driver, level.rgba) << w << " x " << h << ", level " << i;
        }
        glDeleteTextures(1, &texture);
    }
}
