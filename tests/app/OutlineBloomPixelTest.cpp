// Drawn under Xvfb: an outline is a band in its colour around its object and
// leaves the object as it was, also on a mesh made after the outline woke (one
// without outline normals); bloom brightens around a bright spot and leaves the
// rest of the picture where and as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/data/Bitmap.h"
#include "support/ProgramRun.h"

namespace {

struct Picture {
    std::shared_ptr<engine::Bitmap> img;
    // The pixel at x, y from the bottom-left (as "project" answers).
    const std::uint8_t* at(int x, int y) const {
        x = std::clamp(x, 0, img->width() - 1);
        y = std::clamp(img->height() - 1 - y, 0, img->height() - 1);
        return &img->pixels()[(size_t(y) * size_t(img->width()) + size_t(x)) * 4];
    }
    float brightness(int x, int y) const {
        const auto* p = at(x, y);
        return float(p[0] + p[1] + p[2]) / 3;
    }
    // Pixels of the square of half-size `r` around x, y that are plainly red.
    int redAround(int x, int y, int r) const {
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const auto* p = at(x + dx, y + dy);
                n += p[0] > 200 && p[1] < 60 && p[2] < 60;
            }
        return n;
    }
    // Mean brightness of the ring between radii r0 and r1 around x, y.
    float ring(int x, int y, int r0, int r1) const {
        float sum = 0;
        int n = 0;
        for (int dy = -r1; dy <= r1; ++dy)
            for (int dx = -r1; dx <= r1; ++dx) {
                float d = std::sqrt(float(dx * dx + dy * dy));
                if (d < float(r0) || d > float(r1)) continue;
                sum += brightness(x + dx, y + dy);
                ++n;
            }
        return sum / float(n);
    }
};

Picture load(const std::filesystem::path& file) {
    std::string error;
    Picture p{engine::Bitmap::fromFile(file.string(), error)};
    EXPECT_TRUE(p.img) << error;
    return p;
}

}  // namespace

TEST(OutlineBloomPixels, AnOutlineRingsItsKeyAndBloomGlowsOnlyAroundTheLamp) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    TempDir dir("tiptoe-effects");
    const auto outlined = dir / "outlined.png", plain = dir / "plain.png",
               bloom = dir / "bloom.png", regrown = dir / "regrown.png";
    ProgramRun run = runProgram(
        underXvfb(TIPTOE_BINARY) + " --assets " TIPTOE_FIXTURES_DIR "/effects", dir, "",
        "step 5\nproject -1.5 0.3 1\nproject 1.5 0.3 1\n"
        "set \"Main Camera\" BloomEffect enabled false\nstep 2\nscreenshot " +
            outlined.string() + "\nset Key TheOutline enabled false\nstep 2\nscreenshot " +
            plain.string() + "\nset \"Main Camera\" BloomEffect enabled true\nstep 2\nscreenshot " +
            bloom.string() +
            "\nset \"Main Camera\" BloomEffect enabled false\nset Key TheOutline enabled true\n"
            "set Key MeshRenderer size [0.8, 0.8, 0.8]\nstep 2\nscreenshot " +
            regrown.string() + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GE(run.answers.size(), 3u) << run.err;
    const int kx = int(run.answers[1]["x"].get<float>()),
              ky = int(run.answers[1]["y"].get<float>());
    const int lx = int(run.answers[2]["x"].get<float>()),
              ly = int(run.answers[2]["y"].get<float>());
    Picture withOutline = load(outlined), without = load(plain), glowing = load(bloom),
            bigger = load(regrown);
    ASSERT_TRUE(withOutline.img && without.img && glowing.img && bigger.img);

    // A red band around the key, none without the outline, and the key's own face
    // drawn as before.
    EXPECT_GT(withOutline.redAround(kx, ky, 40), 150);
    EXPECT_EQ(without.redAround(kx, ky, 40), 0);
    EXPECT_NEAR(withOutline.brightness(kx, ky), without.brightness(kx, ky), 2);
    // The larger box is a new mesh without outline normals: outlined along its own.
    EXPECT_GT(bigger.redAround(kx, ky, 70), withOutline.redAround(kx, ky, 70) + 20);

    // The lamp glows: brighter around it, as bright at its centre, and the floor far
    // from it and the key are where and as they were.
    EXPECT_GT(glowing.ring(lx, ly, 46, 58), without.ring(lx, ly, 46, 58) + 12);
    EXPECT_GE(glowing.brightness(lx, ly), 250);
    EXPECT_GE(without.brightness(lx, ly), 250);
    EXPECT_NEAR(glowing.brightness(kx, ky), without.brightness(kx, ky), 3);
    EXPECT_NEAR(glowing.ring(lx, ly - 300, 0, 10), without.ring(lx, ly - 300, 0, 10), 3);
    EXPECT_NEAR(glowing.ring(kx - 60, ky + 200, 0, 10), without.ring(kx - 60, ky + 200, 0, 10), 3);
}
