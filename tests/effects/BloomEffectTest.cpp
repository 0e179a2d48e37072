// The bloom chain's levels, its threshold vector, the clamp of its iterations and
// the life of its material; the sun's steady turn.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "effects/BloomEffect.h"
#include "effects/SunRotate.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/BloomPass.h"
#include "engine/services/Log.h"

using Sizes = std::vector<std::pair<int, int>>;

TEST(BloomEffect, LevelsHalveFromHalfSizeUntilTheyWouldBeUnderTwoPixelsHigh) {
    // The iterations are an upper limit, and halves are rounded down. From 40 x 12 come 20 x 6 and
    // 10 x 3; the next would be 5 x 1, too low, so 16 iterations give two levels. In the narrow
    // picture a width of 1 would halve to 0 and is kept at 1.
    struct Case {
        int w, h, iterations;
        Sizes levels;
    };
    const Case cases[] = {
        {1920, 1080, 4, {{960, 540}, {480, 270}, {240, 135}, {120, 67}}},
        {1920, 1080, 1, {{960, 540}}},
        {40, 12, 16, {{20, 6}, {10, 3}}},
        {540, 960, 6, {{270, 480}, {135, 240}, {67, 120}, {33, 60}, {16, 30}, {8, 15}}},
        // Only the height ends the chain; a narrow picture's levels keep a pixel.
        {6, 960, 4, {{3, 480}, {1, 240}, {1, 120}, {1, 60}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BloomEffect::LevelSizes(c.w, c.h, c.iterations), c.levels)
            << c.w << " x " << c.h << ", " << c.iterations;
}

TEST(BloomEffect, TheSmallEndOfTheChainSharesOneTarget) {
    using Areas = std::vector<std::array<int, 4>>;
    struct Case {
        int w, h, iterations;
        // The shared areas begin with the level after this index. For 540 x 960 that is level 2,
        // 67 x 120, because level 1 is the 135 x 240 one.
        size_t base;
        Areas areas;
        std::pair<int, int> atlas;
    };
    // Each area starts at the first multiple of 64 at or past the end of the one before: 67 goes
    // to 128, 128 + 33 = 161 to 192, and 192 + 16 = 208 to 256. The atlas ends with the last area,
    // 256 + 8 = 264, and is as high as the tallest. Without areas it is 0 x 0.
    const Case cases[] = {
        // Levels 67 x 120, 33 x 60, 16 x 30 and 8 x 15 after the 135 x 240 one,
        // each from a 64-pixel column.
        {540,
         960,
         6,
         1,
         {{0, 0, 67, 120}, {128, 0, 33, 60}, {192, 0, 16, 30}, {256, 0, 8, 15}},
         {264, 120}},
        // One small level after it still has a target of its own.
        {540, 960, 3, 1, {{0, 0, 67, 120}}, {67, 120}},
        {540, 960, 4, 1, {{0, 0, 67, 120}, {128, 0, 33, 60}}, {161, 120}},
        // 240 x 135 is the first small level: the chain goes down to it.
        {1920, 1080, 6, 2, {{0, 0, 120, 67}, {128, 0, 60, 33}, {192, 0, 30, 16}}, {222, 67}},
        {40, 12, 16, 1, {}, {0, 0}},
        {1920, 1080, 1, 0, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        const auto sizes = BloomEffect::LevelSizes(c.w, c.h, c.iterations);
        const size_t base = BloomEffect::TailBase(sizes);
        // Filled in by TailAreas through a reference, so it may be compared only after that call.
        std::pair<int, int> atlas;
        EXPECT_EQ(base, c.base) << c.w << " x " << c.h << ", " << c.iterations;
        EXPECT_EQ(BloomEffect::TailAreas(sizes, base, atlas), c.areas)
            << c.w << ", " << c.iterations;
        EXPECT_EQ(atlas, c.atlas) << c.w << ", " << c.iterations;
    }
}

TEST(BloomEffect, TheQuarterSizeLevelSitsBesideTheHalfSizeOneFromTheNextColumn) {
    using Areas = std::vector<std::array<int, 4>>;
    struct Case {
        int w, h, iterations;
        bool withQuarter;
        Areas areas;
        std::pair<int, int> top;
    };
    // The half-size level is 270 wide, so the quarter-size one starts at 320, the next multiple of
    // 64. The target is then 320 + 135 = 455 wide and as high as the taller level, 480.
    const Case cases[] = {
        {540, 960, 6, true, {{0, 0, 270, 480}, {320, 0, 135, 240}}, {455, 480}},
        {540, 960, 6, false, {{0, 0, 270, 480}}, {270, 480}},
        // A single level has nothing beside it.
        {540, 960, 1, true, {{0, 0, 270, 480}}, {270, 480}},
        // 128 is already a column's start.
        {256, 64, 2, true, {{0, 0, 128, 32}, {128, 0, 64, 16}}, {192, 32}},
    };
    for (const Case& c : cases) {
        std::pair<int, int> top;
        EXPECT_EQ(BloomEffect::TopAreas(BloomEffect::LevelSizes(c.w, c.h, c.iterations),
                                        c.withQuarter, top),
                  c.areas)
            << c.w << " x " << c.h << ", " << c.iterations;
        EXPECT_EQ(top, c.top) << c.w << " x " << c.h << ", " << c.iterations;
    }
}

// The four values are the threshold, the threshold less the knee, twice the knee, and 0.25 over
// the knee plus 0.00001. With a knee of 0.5 that is 1, 0.5, 1 and about 0.5. The small addend
// keeps the last division defined when the knee is 0.
TEST(BloomEffect, FilterOfTheThresholdAndItsKnee) {
    auto f = BloomEffect::Filter(1, 0.5f);
    EXPECT_FLOAT_EQ(f[0], 1);
    EXPECT_FLOAT_EQ(f[1], 0.5f);
    EXPECT_FLOAT_EQ(f[2], 1);
    EXPECT_FLOAT_EQ(f[3], 0.25f / 0.50001f);
    auto hard = BloomEffect::Filter(0.8f, 0);
    EXPECT_FLOAT_EQ(hard[1], 0.8f);
    EXPECT_FLOAT_EQ(hard[2], 0);
    EXPECT_FLOAT_EQ(hard[3], 0.25f / 0.00001f);
}

TEST(BloomEffect, IterationsOutsideTheSixteenSlotsAreClampedWithOneWarning) {
    engine::World world;
    auto* bloom = world.createEntity("Main Camera")->addComponent<BloomEffect>();
    engine::LogCapture log;
    bloom->iterations = 40;
    EXPECT_EQ(bloom->clampedIterations(), 16);
    EXPECT_EQ(bloom->clampedIterations(), 16);
    EXPECT_EQ(log.count("iterations 40 is outside 1..16"), 1);
    bloom->iterations = 0;
    EXPECT_EQ(bloom->clampedIterations(), 1);
    bloom->iterations = 16;
    EXPECT_EQ(bloom->clampedIterations(), 16);
    // The value 0 was out of range too but added no line: the warning comes once for the
    // component, not once for each bad value.
    EXPECT_EQ(log.count("is outside"), 1);
}

TEST(BloomEffect, ItsMaterialIsMadeOnceAndGoesWithItsCamera) {
    engine::World world;
    engine::Entity* cam = world.createEntity("Main Camera");
    auto* bloom = cam->addComponent<BloomEffect>();
    // Held weakly, so that the test itself does not keep the material alive after the camera is
    // gone.
    std::weak_ptr<engine::BloomPass> material = bloom->material();
    ASSERT_FALSE(material.expired());
    EXPECT_EQ(bloom->material(), material.lock());
    world.destroy(cam);
    world.step(0.02f);
    EXPECT_TRUE(material.expired());
}

TEST(BloomEffect, AShaderOfAnotherNameIsReportedOnce) {
    engine::World world;
    auto* bloom = world.createEntity("Main Camera")->addComponent<BloomEffect>();
    bloom->bloomShader = "Glow";
    engine::LogCapture log;
    // A failed lookup gives null each time it is asked for, while the report is made on the first
    // request only.
    EXPECT_EQ(bloom->material(), nullptr);
    EXPECT_EQ(bloom->material(), nullptr);
    EXPECT_EQ(log.count("no bloom shader is called \"Glow\""), 1);
}

TEST(SunRotate, TurnsAboutItsOwnXAxisBySpeedTurnsPerSecond) {
    engine::World world;
    engine::Entity* sun = world.createEntity("Sun");
    sun->transform().setEulerAngles({30, 40, 0});
    sun->addComponent<SunRotate>()->speed = 0.05f;  // 18 degrees a second
    // A turn about the sun's own x axis leaves this direction where it is. As the sun is yawed by
    // 40 degrees, a turn about the world's x axis would move it.
    const engine::Vec3 right = sun->transform().right();
    // Ten steps make one second, so 30 + 0.05 x 360 = 48 degrees. That stays below 90, where the
    // Euler angles would read differently.
    for (int i = 0; i < 10; ++i) world.step(0.1f);
    EXPECT_NEAR(sun->transform().eulerAngles().x, 48, 0.05f);
    EXPECT_NEAR(sun->transform().eulerAngles().y, 40, 0.05f);
    EXPECT_LT((sun->transform().right() - right).magnitude(), 1e-4f);
}
