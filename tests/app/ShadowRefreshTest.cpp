// Shadows follow what is drawn now: a caster switched off takes its shadow with it,
// also after passes that leave depth writes off (image effects, canvases).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/Bitmap.h"
#include "support/ProgramRun.h"

namespace {

// The mean brightness (r + g + b) of the 5 x 5 pixels around a point the driver's
// "project" answered (pixels from the bottom-left).
float brightnessAround(const engine::Bitmap& img, const nlohmann::json& at) {
    float sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int x = std::clamp(int(at["x"].get<float>()) + dx, 0, img.width() - 1);
            int y =
                std::clamp(img.height() - 1 - int(at["y"].get<float>()) + dy, 0, img.height() - 1);
            const auto* p = &img.pixels()[(size_t(y) * size_t(img.width()) + size_t(x)) * 4];
            sum += float(p[0] + p[1] + p[2]);
        }
    return sum / 25;
}

}  // namespace

TEST(ShadowRefresh, ACasterSwitchedOffLeavesNoShadowBehind) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    TempDir dir("tiptoe-shadow");
    const auto before = dir / "before.png", after = dir / "after.png";
    ProgramRun run =
        runProgram(underXvfb(TIPTOE_BINARY) + " --assets " TIPTOE_FIXTURES_DIR "/shadow", dir, "",
                   "step 5\nproject 0 0 1.2\nproject 2.5 0 1.2\nscreenshot " + before.string() +
                       "\nset Pillar MeshRenderer enabled false\nstep 5\nscreenshot " +
                       after.string() + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json>& answers = run.answers;
    ASSERT_GE(answers.size(), 3u);
    const nlohmann::json shaded = answers[1], lit = answers[2];

    std::string error;
    auto first = engine::Bitmap::fromFile(before.string(), error);
    ASSERT_TRUE(first) << error;
    auto second = engine::Bitmap::fromFile(after.string(), error);
    ASSERT_TRUE(second) << error;
    // First the pillar's shadow darkens the floor behind it ...
    EXPECT_LT(brightnessAround(*first, shaded), brightnessAround(*first, lit) - 60);
    // ... and once it is off that floor is as bright as the rest.
    EXPECT_NEAR(brightnessAround(*second, shaded), brightnessAround(*second, lit), 15);
}
