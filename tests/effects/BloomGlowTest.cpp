// The glow of one bright square on black, drawn with real GL: it stays centred on
// the square and even on every side, fades with distance, and a longer chain,
// whose small end is drawn side by side in one target, reaches further than a
// short one; on a large picture too, which goes down the plain chain first. The
// final picture is the picture plus the glow of the debug view.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "effects/BloomEffect.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/ImageEffectContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTargetPool.h"
#include "support/UnderDisplay.h"

using namespace engine;

namespace {

constexpr int kSquareX = 200, kSquareY = 600, kSquare = 24;  // off centre, even

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    float at(int x, int y) const { return float(rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]); }
};

Picture read(const RenderTarget& target) {
    Picture p{target.width(), target.height(),
              std::vector<unsigned char>(size_t(target.width()) * size_t(target.height()) * 4)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
    glReadPixels(0, 0, p.w, p.h, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}

// One bright square on black through the effect into a `dw` x `dh` destination
// (the picture's size unless given); `debug`: the glow alone.
Picture bloomOf(int iterations, bool debug, int w = 540, int h = 960, int dw = 0, int dh = 0) {
    World world;
    auto* bloom = world.createEntity("Main Camera")->addComponent<BloomEffect>();
    bloom->iterations = iterations;
    bloom->threshold = 0.5f;
    bloom->intensity = 1.5f;
    bloom->debug = debug;
    RenderTargetPool pool;
    ImageEffectContext context(pool);
    RenderTarget source(w, h, false), destination(dw ? dw : w, dh ? dh : h, false);
    source.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(kSquareX, kSquareY, kSquare, kSquare);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    bloom->render(source, destination, context);
    EXPECT_EQ(pool.inUse(), 0u);
    Picture picture = read(destination);
    bloom->OnDestroy();
    return picture;
}

Picture glowOf(int iterations, int w = 540, int h = 960) { return bloomOf(iterations, true, w, h); }

// The centre of the glow's weight is the square's centre, within `tolerance` pixels.
void expectWeightCentredOnTheSquare(const Picture& glow, double tolerance) {
    const float cx = kSquareX + kSquare / 2.0f, cy = kSquareY + kSquare / 2.0f;
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < glow.h; ++y)
        for (int x = 0; x < glow.w; ++x) {
            const double v = glow.at(x, y);
            sum += v;
            sx += v * (x + 0.5);
            sy += v * (y + 0.5);
        }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(sx / sum, cx, tolerance);
    EXPECT_NEAR(sy / sum, cy, tolerance);
}

// Centred on the square, even on all four sides (pixels the same distance from
// the centre), to what the odd-sized levels allow (67 to 33 to 16 pixels wide is
// not an exact halving: the glow leans a little left), and fading outwards.
void expectCentredEvenAndFading(const Picture& glow, const std::string& what) {
    SCOPED_TRACE(what);
    // Centre of the glow's weight: the square's centre, to a few pixels (the faint
    // wide glow of the smallest levels is coarse, and stored in 8 bits).
    expectWeightCentredOnTheSquare(glow, 4.0);
    const float cx = kSquareX + kSquare / 2.0f, cy = kSquareY + kSquare / 2.0f;
    const int x = int(cx), y = int(cy);  // the pixel up and right of the centre
    float last = 256;
    for (int d : {20, 40, 60, 80}) {
        const float right = glow.at(x + d, y), left = glow.at(x - 1 - d, y);
        const float up = glow.at(x, y + d), down = glow.at(x, y - 1 - d);
        EXPECT_NEAR(right, left, 3 + right * 0.4f) << d;
        EXPECT_NEAR(up, down, 3 + up * 0.4f) << d;
        EXPECT_NEAR(right, up, 3 + right * 0.4f) << d;
        EXPECT_LE(right, last) << d;
        last = right;
    }
    // Nothing lands in the far corner.
    EXPECT_LT(glow.at(glow.w - 1, 0), 2);
}

}  // namespace

TEST(BloomGlow, CentredEvenAndFadingAndALongerChainReachesFurther) {
    TIPTOE_NEEDS_DISPLAY();
    Platform platform;
    std::string error;
    ASSERT_TRUE(platform.open({540, 960, false}, error)) << error;
    const Picture longChain = glowOf(6), shortChain = glowOf(3);
    expectCentredEvenAndFading(longChain, "6 iterations");
    const int x = kSquareX + kSquare / 2, y = kSquareY + kSquare / 2;
    EXPECT_GE(longChain.at(x + 80, y), 3);
    // The small levels carry the wide glow: far out the long chain glows more.
    EXPECT_GT(longChain.at(x + 60, y), shortChain.at(x + 60, y) + 3);

    // The two levels of the top target alone: the quarter-size one spreads the
    // glow past the half-size one's, the tail further still.
    const Picture oneLevel = glowOf(1), twoLevels = glowOf(2);
    expectCentredEvenAndFading(twoLevels, "2 iterations");
    EXPECT_GT(twoLevels.at(x + 12, y), oneLevel.at(x + 12, y) + 20);
    EXPECT_LT(twoLevels.at(x + 16, y) + 20, shortChain.at(x + 16, y));
}

// A large picture goes down the plain chain before its tail. Its smallest level's
// pixels are 64 pictures pixels wide, and a box of so coarse a grid is not the
// same wherever the square falls on it: the glow's centre is held to an eighth of
// such a pixel.
TEST(BloomGlow, ALargePictureGoesDownThePlainChainFirst) {
    TIPTOE_NEEDS_DISPLAY();
    Platform platform;
    std::string error;
    ASSERT_TRUE(platform.open({540, 960, false}, error)) << error;
    const Picture glow = glowOf(6, 1920, 1080), shortChain = glowOf(3, 1920, 1080);
    expectWeightCentredOnTheSquare(glow, 8.0);
    const float cx = kSquareX + kSquare / 2.0f, cy = kSquareY + kSquare / 2.0f;
    const int x = int(cx), y = int(cy);
    float last = 256;
    for (int d : {20, 40, 60, 80}) {
        EXPECT_LE(glow.at(x + d, y), last) << d;
        EXPECT_LE(glow.at(x, y + d), last) << d;
        last = glow.at(x + d, y);
    }
    EXPECT_GT(glow.at(x + 40, y), shortChain.at(x + 40, y) + 20);
    EXPECT_LT(glow.at(glow.w - 1, 0), 2);
}

// The final picture is the picture plus the glow the debug view shows, whether
// the glow is blended onto a copy or added to the picture read in the final pass
// (a destination of another size).
TEST(BloomGlow, ThePictureGetsTheGlowTheDebugViewShows) {
    TIPTOE_NEEDS_DISPLAY();
    Platform platform;
    std::string error;
    ASSERT_TRUE(platform.open({540, 960, false}, error)) << error;
    struct Case {
        int iterations, dw, dh;
    };
    for (const Case c : {Case{6, 540, 960}, Case{1, 540, 960}, Case{6, 270, 480}}) {
        SCOPED_TRACE(std::to_string(c.iterations) + " iterations into " + std::to_string(c.dw));
        const Picture final = bloomOf(c.iterations, false, 540, 960, c.dw, c.dh);
        const Picture glow = bloomOf(c.iterations, true, 540, 960, c.dw, c.dh);
        const int scale = 540 / c.dw;
        int worst = 0, lit = 0;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x) {
                const int px = x * scale, py = y * scale;
                const bool inSquare = px >= kSquareX && px < kSquareX + kSquare &&
                                      py >= kSquareY && py < kSquareY + kSquare;
                const float expected = std::min(255.0f, (inSquare ? 255.0f : 0) + glow.at(x, y));
                worst = std::max(worst, int(std::abs(final.at(x, y) - expected)));
                lit += glow.at(x, y) > 8;
            }
        EXPECT_LE(worst, 2);
        EXPECT_GT(lit, kSquare * kSquare / (scale * scale));  // glow round the square at least
    }
}
