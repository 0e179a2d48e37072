// The tiptoe program in a window under Xvfb: the demo scene drawn and saved,
// the window size option, the driver's screenshot command, and bad data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/data/Bitmap.h"
#include "support/ProgramRun.h"

namespace {

using WindowedResult = ProgramRun;

WindowedResult runWindowed(const std::filesystem::path& dir, const std::string& args,
                           const std::string& script = {}) {
    return runProgram(underXvfb(TIPTOE_BINARY), dir, args, script);
}

// A failed load is recorded as a test failure with the reader's message, but the null pointer
// still comes back, so callers assert on it before using the picture.
std::shared_ptr<engine::Bitmap> loadPng(const std::filesystem::path& file) {
    std::string error;
    auto img = engine::Bitmap::fromFile(file.string(), error);
    EXPECT_TRUE(img) << error;
    return img;
}

struct Rgb {
    int r, g, b;
};
// Whether most of the 7 x 7 pixels around x, y (screen pixels from the
// bottom-left, as "project" answers) pass `test`: a passing particle may cover a few.
template <typename Test>
bool mostlyAround(const engine::Bitmap& img, const nlohmann::json& at, Test test) {
    int hits = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            // Clamping keeps the sample inside the picture. Near a border the edge pixels are
            // counted again, so the total stays 49.
            int px = std::clamp(int(at["x"].get<float>()) + dx, 0, img.width() - 1);
            // The projected y counts up from the bottom while rows count down from the top: in a
            // 960 px high picture, y = 100 is row 859.
            int py =
                std::clamp(img.height() - 1 - int(at["y"].get<float>()) + dy, 0, img.height() - 1);
            // Four bytes a pixel, rows one after another; the fourth byte is not looked at.
            const auto* p = &img.pixels()[(size_t(py) * size_t(img.width()) + size_t(px)) * 4];
            hits += test(Rgb{p[0], p[1], p[2]});
        }
    // 30 of 49 samples must pass, so up to 19 may be covered by something else.
    return hits >= 30;
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave the helper and the test would run on.
#define NEEDS_XVFB() \
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run"

}  // namespace

TEST(WindowedRun, DrawsTheDemoSceneWithItsShapesWhereTheCameraProjectsThem) {
    NEEDS_XVFB();
    TempDir dir("tiptoe-window");
    auto shot = dir / "shot.png", driverShot = dir / "driver.png";
    WindowedResult run =
        runWindowed(dir, "--scene RenderDemo --screenshot " + shot.string(),
                    "step 20\nproject 0 1.1 0\nproject 1.6 0.55 1.8\nproject -2.2 0.75 6.5\n"
                    "screenshot " +
                        driverShot.string() + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // One answer per script line: the step, three projections at 1 to 3, the screenshot at 4, and
    // quit. Both pictures are checked against the same projections, asked after the 20 steps with
    // no step following.
    ASSERT_EQ(run.answers.size(), 6u) << run.err;
    EXPECT_EQ(run.answers[4]["saved"], driverShot.string());

    for (const auto& file : {shot, driverShot}) {
        auto img = loadPng(file);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width(), 540);
        EXPECT_EQ(img->height(), 960);
        // Each colour is packed into one int, so (255, 128, 0) becomes 0xFF8000 and the set counts
        // distinct colours. A blank or flatly filled window stays far below the 2000 asked for.
        std::set<int> colours;
        const auto& px = img->pixels();
        for (size_t i = 0; i < px.size(); i += 4)
            colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
        EXPECT_GT(colours.size(), 2000u) << file;

        // The sky-blue hero's head, the pink ball and the red guard, each where
        // the main camera projects it.
        EXPECT_TRUE(mostlyAround(*img, run.answers[1], [](Rgb p) { return p.b > p.r + 60; }));
        // Channels are compared with one another and not with fixed values, which leaves room for
        // lighting to change the brightness.
        EXPECT_TRUE(
            mostlyAround(*img, run.answers[2], [](Rgb p) { return p.r > p.g + 60 && p.b > p.g; }));
        EXPECT_TRUE(mostlyAround(*img, run.answers[3],
                                 [](Rgb p) { return p.r > p.g + 60 && p.r > p.b + 40; }));
    }
}

TEST(WindowedRun, DrawsCanvasTextInsideTheRectangleTheDriverReports) {
    NEEDS_XVFB();
    TempDir dir("tiptoe-window");
    auto shot = dir / "text.png";
    WindowedResult run = runWindowed(
        dir, "--scene RenderDemo",
        "step 5\nrect DemoCanvas/Banner/Title\nscreenshot " + shot.string() + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.answers.size(), 4u) << run.err;
    const nlohmann::json& rect = run.answers[1];
    // The default of false makes an answer without "visible", such as an error, fail here before
    // its missing numbers are read below.
    ASSERT_TRUE(rect.value("visible", false)) << rect;
    auto img = loadPng(shot);
    ASSERT_TRUE(img);
    // The title's golden letters: inside the reported rectangle, and none spilling into
    // a 60 px frame around it (confetti elsewhere on screen may be golden too).
    float x0 = rect["x"], y0 = rect["y"], x1 = x0 + rect["w"].get<float>(),
          y1 = y0 + rect["h"].get<float>();
    int inside = 0, outside = 0;
    for (int row = 0; row < img->height(); ++row)
        for (int col = 0; col < img->width(); ++col) {
            const auto* p = &img->pixels()[(size_t(row) * size_t(img->width()) + size_t(col)) * 4];
            // Low blue is what keeps white and pale pixels out: (255, 210, 60) counts as golden,
            // (255, 255, 255) does not.
            if (!(p[0] > 220 && p[1] > 170 && p[2] < 90)) continue;
            float y = float(img->height() - 1 - row);  // rectangles count from the bottom
            bool in = col >= x0 && col < x1 && y >= y0 && y < y1;
            // This wider box also holds the rectangle itself, so `in` has to be tested first. With
            // x0 = 100 and x1 = 440 it spans columns 40 to 499.
            bool near = col >= x0 - 60 && col < x1 + 60 && y >= y0 - 60 && y < y1 + 60;
            if (in)
                ++inside;
            else if (near)
                ++outside;
        }
    // Without this lower limit, a title that was never drawn would pass the check for spilled
    // letters.
    EXPECT_GT(inside, 1500);
    EXPECT_EQ(outside, 0);
}

TEST(WindowedRun, HonoursWindowSizeAndFullscreenAndAnswersBadScreenshotPathsWithAnError) {
    NEEDS_XVFB();
    TempDir dir("tiptoe-window");
    auto shot = dir / "small.png";
    WindowedResult run =
        runWindowed(dir, "--scene RenderDemo --window 360x640",
                    "step 2\nscreen\nscreenshot /no/such/folder/x.png\nscreenshot\n"
                    "screenshot " +
                        shot.string() + "\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The two bad screenshot commands each get an answer and the script goes on. They leave the
    // exit status at 0, unlike a failed --screenshot option.
    ASSERT_EQ(run.answers.size(), 6u);
    EXPECT_EQ(run.answers[1], (nlohmann::json{{"w", 360}, {"h", 640}}));
    EXPECT_TRUE(run.answers[2].contains("error"));
    EXPECT_TRUE(run.answers[3].contains("error"));
    auto img = loadPng(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 360);
    EXPECT_EQ(img->height(), 640);

    // Fullscreen covers the (virtual) screen of 1280 x 1024.
    WindowedResult full =
        runWindowed(dir, "--scene RenderDemo --fullscreen --frames 2 --screenshot " +
                             (dir / "full.png").string());
    ASSERT_EQ(full.status, 0) << full.err;
    auto fullImg = loadPng(dir / "full.png");
    ASSERT_TRUE(fullImg);
    EXPECT_EQ(fullImg->width(), 1280);
    EXPECT_EQ(fullImg->height(), 1024);
}

TEST(WindowedRun, AMissingPictureInAMaterialIsOneClearMessageAndNoCrash) {
    NEEDS_XVFB();
    TempDir dir("tiptoe-window");
    WindowedResult run = runWindowed(dir, "--assets " TIPTOE_FIXTURES_DIR
                                          "/render --scene MissingPicture "
                                          "--frames 3 --screenshot " +
                                              (dir / "x.png").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("scenes/MissingPicture.yaml:6: resources/Materials/BrokenPicture.yaml:2: "
                     "missing resource \"Pictures/NotThere\""),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

TEST(WindowedRun, ScreenshotsThatCannotBeWrittenAnswerAnErrorAndAFailedExitShotExitsNonZero) {
    NEEDS_XVFB();
    TempDir dir("tiptoe-window");
    std::filesystem::create_directory(dir / "folder");
    // Opening a fifo for writing normally blocks until a reader opens it, and this test opens
    // none, so a program that simply opened the path could hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // Standard output is the answers' pipe here: no picture may go into it.
    WindowedResult run = runWindowed(
        dir, "--scene RenderDemo --screenshot /dev/full",
        "step 2\nscreenshot /dev/full\nscreenshot /dev/stdout\n"
        "screenshot " +
            (dir / "folder").string() + "\nscreenshot " + (dir / "fifo").string() +
            "\n# then one that works\n\nscreenshot " + (dir / "ok.png").string() + "\nquit\n");
    // Every scripted command was answered and one picture was saved, yet the failed --screenshot
    // option alone decides the status.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write screenshot \"/dev/full\": is not a regular file"),
              std::string::npos)
        << run.err;
    ASSERT_EQ(run.answers.size(), 9u) << run.err;
    // In script order. The last two leave out the path, which lies in the temporary folder and
    // differs from run to run.
    const char* refusals[] = {"\"/dev/full\": is not a regular file",
                              "\"/dev/stdout\": is not a regular file", "\": is a directory",
                              "\": is not a regular file"};
    for (int i = 0; i < 4; ++i) {
        std::string error = run.answers[1 + i].value("error", "");
        EXPECT_NE(error.find(refusals[i]), std::string::npos) << run.answers[1 + i];
    }
    // The comment line and the blank line are answered too, which keeps answers and script lines
    // in step.
    EXPECT_EQ(run.answers[5], (nlohmann::json{{"skipped", true}}));
    EXPECT_EQ(run.answers[6], (nlohmann::json{{"skipped", true}}));
    EXPECT_EQ(run.answers[7]["saved"], (dir / "ok.png").string());
    EXPECT_TRUE(loadPng(dir / "ok.png"));
    std::set<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(dir)) left.insert(e.path().filename());
    // The match is exact, so a temporary or half-written picture left beside the targets fails as
    // well.
    EXPECT_EQ(left,
              (std::set<std::string>{"data", "err.txt", "fifo", "folder", "ok.png", "script.txt"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

// Given --dt, a window steps by it and not by the clock: the same frames give the
// same game time and the same picture, run after run.
TEST(WindowedRun, AFixedFrameTimeGivesTheSameTimeAndPictureEveryRun) {
    NEEDS_XVFB();
    TempDir dir("tiptoe-window");
    std::vector<std::string> pictures;
    for (int run = 0; run < 2; ++run) {
        // Both runs share the folder, so the run's number in the name keeps the first picture from
        // being overwritten.
        auto shot = dir / ("fixed" + std::to_string(run) + ".png");
        WindowedResult r =
            runWindowed(dir, "--scene RenderDemo --seed 3 --dt 0.05",
                        "step 40\nscreenshot " + shot.string() + "\nquit\n");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.answers.size(), 3u) << r.err;
        // 40 steps of 0.05 s make 2.0 s; the tolerance takes up rounding in the sum.
        EXPECT_NEAR(r.answers[0]["time"].get<double>(), 2.0, 1e-4);
        std::ifstream in(shot, std::ios::binary);
        pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A file that could not be read gives an empty string, and two of those would compare equal
    // below.
    EXPECT_FALSE(pictures[0].empty());
    // Whole files are compared byte for byte, so the PNG encoding has to repeat as well as the
    // pixels.
    EXPECT_EQ(pictures[0], pictures[1]);
}
