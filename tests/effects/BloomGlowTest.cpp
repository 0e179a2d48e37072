// The glow alone (debug view) of one bright square on black, drawn with real GL:
// it stays centred on the square and even on every side, fades with distance,
// and a longer chain, whose small end is drawn side by side in one target,
// reaches further than a short one.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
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

constexpr int kW = 540, kH = 960;
constexpr int kSquareX = 200, kSquareY = 600, kSquare = 24;  // off centre, even

struct Glow {
    std::vector<unsigned char> rgba;
    float at(int x, int y) const { return float(rgba[(size_t(y) * kW + size_t(x)) * 4]); }
};

Glow glowOf(int iterations) {
    World world;
    auto* bloom = world.createEntity("Main Camera")->addComponent<BloomEffect>();
    bloom->iterations = iterations;
    bloom->threshold = 0.5f;
    bloom->intensity = 1.5f;
    bloom->debug = true;
    RenderTargetPool pool;
    ImageEffectContext context(pool);
    RenderTarget source(kW, kH, false), destination(kW, kH, false);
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
    Glow glow{std::vector<unsigned char>(size_t(kW) * kH * 4)};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, destination.framebuffer());
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, glow.rgba.data());
    bloom->OnDestroy();
    return glow;
}

}  // namespace

TEST(BloomGlow, CentredEvenAndFadingAndALongerChainReachesFurther) {
    TIPTOE_NEEDS_DISPLAY();
    Platform platform;
    std::string error;
    ASSERT_TRUE(platform.open({kW, kH, false}, error)) << error;
    const Glow longChain = glowOf(6), shortChain = glowOf(3);

    // Centre of the glow's weight: the square's centre, to a few pixels (the faint
    // wide glow of the smallest levels is coarse, and stored in 8 bits).
    const float cx = kSquareX + kSquare / 2.0f, cy = kSquareY + kSquare / 2.0f;
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double v = longChain.at(x, y);
            sum += v;
            sx += v * (x + 0.5);
            sy += v * (y + 0.5);
        }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(sx / sum, cx, 4.0);
    EXPECT_NEAR(sy / sum, cy, 4.0);

    // Even on all four sides (pixels the same distance from the centre), to what
    // the odd-sized levels allow (67 to 33 to 16 pixels wide is not an exact
    // halving: the glow leans a little left), and fading outwards.
    const int x = int(cx), y = int(cy);  // the pixel up and right of the centre
    float last = 256;
    for (int d : {20, 40, 60, 80}) {
        const float right = longChain.at(x + d, y), left = longChain.at(x - 1 - d, y);
        const float up = longChain.at(x, y + d), down = longChain.at(x, y - 1 - d);
        EXPECT_NEAR(right, left, 3 + right * 0.4f) << d;
        EXPECT_NEAR(up, down, 3 + up * 0.4f) << d;
        EXPECT_NEAR(right, up, 3 + right * 0.4f) << d;
        EXPECT_LE(right, last) << d;
        last = right;
    }
    EXPECT_GE(longChain.at(x + 80, y), 3);

    // The small levels carry the wide glow: far out the long chain glows more.
    EXPECT_GT(longChain.at(x + 60, y), shortChain.at(x + 60, y) + 3);
    // Nothing lands in the far corner.
    EXPECT_LT(longChain.at(kW - 1, 0), 2);
}
