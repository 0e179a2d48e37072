// Shader programs kept between runs: a kept binary draws what a compiled program
// draws, and a kept file that is damaged, cut short, made for other sources or cannot
// be written is passed over without harm, and files that can never be taken again
// are removed when a new one is kept.
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "support/TempDir.h"
#include "support/UnderDisplay.h"

using namespace engine;

namespace {

// Two tiny stages give the tests a real program that is quick to build, and its file in the cache
// folder is then damaged, replaced or joined by others. Each run of the application is played by a
// new ProgramCache on the same folder: it is made current, a shader is built, and its counters
// tell whether the program was loaded, passed over or stored. The current cache is one static
// pointer, so it has to be cleared before the cache it names goes out of scope. GL calls need the
// fixture's platform opened first.
constexpr const char* kVertex =
    "layout(location = 0) in vec3 aPosition;\nvoid main() { gl_Position = vec4(aPosition, 1.0); }\n";
constexpr const char* kFragment =
    "uniform vec4 uTint;\nout vec4 fragColour;\nvoid main() { fragColour = uTint; }\n";

class ProgramCacheTest : public ::testing::Test {
  protected:
    // Opens the window and with it the GL context, then returns whether the driver has at least
    // one program binary format. With none there is nothing to keep, so callers skip. The count
    // starts at 0, so a query that writes nothing also reads as none.
    bool open() {
        std::string error;
        EXPECT_TRUE(platform.open({160, 240, false}, error)) << error;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }
    // A failed ASSERT leaves a test before its own setCurrent(nullptr), and the pointer would then
    // outlive the local cache it names.
    void TearDown() override { ProgramCache::setCurrent(nullptr); }

    // A test program built with `cache` current; checks it links and has its uniform.
    void build(ProgramCache& cache) {
        ProgramCache::setCurrent(&cache);
        std::string error;
        auto shader = Shader::build("test shader", kVertex, kFragment, error);
        // Cleared before the ASSERT below, which may return early.
        ProgramCache::setCurrent(nullptr);
        ASSERT_TRUE(shader) << error;
        GLint linked = 0;
        glGetProgramiv(shader->id(), GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked);
        // A uniform that isn't in the linked program has location -1, so 0 or more shows that the
        // program can still be asked for its names.
        EXPECT_GE(shader->location("uTint"), 0);
    }
    // Works out the name that build() gives its file. The key is the full text of both stages,
    // each with the shared header in front and a zero byte between them, so it must change along
    // with the way Shader::build puts its sources together. The probe only works out a path; it is
    // never made current.
    std::filesystem::path keptFile() {
        ProgramCache probe(dir.path() / "programs");
        return probe.fileFor(std::string(Shader::kHeader) + kVertex + '\0' + Shader::kHeader +
                             kFragment);
    }

    // Declared before the platform, so it is destroyed after it.
    TempDir dir{"tiptoe-programs"};
    Platform platform;
};

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// can be read back as soon as this returns.
void writeAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST_F(ProgramCacheTest, AKeptBinaryDrawsTheSamePictureAsACompiledProgram) {
    TIPTOE_NEEDS_DISPLAY();
    if (!open()) GTEST_SKIP() << "this driver offers no program binaries";
    // The same scene drawn twice, each time by a fresh renderer: the first compiles
    // and keeps every program, the second takes them all from the kept files.
    auto frameWith = [&](ProgramCache& cache) {
        ProgramCache::setCurrent(&cache);
        World world;
        Renderer& renderer = world.systemOrAdd<Renderer>();
        RenderSettings settings;
        settings.fog = true;
        renderer.setSettings(settings);
        Entity* cam = world.createEntity("Main Camera");
        cam->transform().setPosition({0, 4, -6});
        cam->transform().lookAt({0, 0, 0});
        cam->addComponent<Camera>();
        world.createEntity("Sun")->addComponent<Light>();
        auto* floor = world.createEntity("Floor")->addComponent<MeshRenderer>();
        floor->shape = MeshShape::Plane;
        floor->size = {10, 1, 10};
        Entity* ball = world.createEntity("Ball");
        ball->transform().setPosition({0, 1, 0});
        ball->addComponent<MeshRenderer>()->shape = MeshShape::Sphere;
        renderer.draw();
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer.readFrame(pixels, w, h));
        // Comes after readFrame, which needs the drawn frame, and before the world goes, so the
        // second drawing has to get its programs again.
        renderer.releaseGpu();
        ProgramCache::setCurrent(nullptr);
        return pixels;
    };
    ProgramCache first(dir.path() / "programs");
    const auto compiled = frameWith(first);
    EXPECT_GT(first.stored(), 0);
    EXPECT_EQ(first.loaded(), 0);
    ProgramCache second(dir.path() / "programs");
    const auto kept = frameWith(second);
    // Together with the check that the first run stored something, this can't pass as 0 equal to
    // 0: each program kept by the first run is loaded by the second.
    EXPECT_EQ(second.loaded(), first.stored());
    EXPECT_EQ(second.stored(), 0);
    // Two empty pictures would compare equal, so the frame must be shown to exist first.
    ASSERT_FALSE(compiled.empty());
    EXPECT_EQ(kept, compiled);
}

TEST_F(ProgramCacheTest, BadKeptFilesArePassedOverAndReplaced) {
    TIPTOE_NEEDS_DISPLAY();
    if (!open()) GTEST_SKIP() << "this driver offers no program binaries";
    {
        ProgramCache cache(dir.path() / "programs");
        build(cache);
        ASSERT_EQ(cache.stored(), 1);
    }
    const std::filesystem::path file = keptFile();
    const std::string good = readAll(file);
    // The cases below index back from the end of these bytes, which would wrap round on an empty
    // string.
    ASSERT_FALSE(good.empty());
    // Another program's file under this one's name stands for stale sources.
    ProgramCache other(dir.path() / "other");
    {
        ProgramCache::setCurrent(&other);
        std::string error;
        ASSERT_TRUE(Shader::build("other", kVertex,
                                  "out vec4 fragColour;\nvoid main() { fragColour = vec4(1.0); }\n",
                                  error))
            << error;
        ProgramCache::setCurrent(nullptr);
    }
    std::string otherSources;
    // Only one program was built into this folder, so the loop reads a single file.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "other"))
        otherSources = readAll(entry.path());
    ASSERT_FALSE(otherSources.empty());

    const struct {
        const char* what;
        // Run only when its case comes up. The lambdas hold the good bytes by reference and change
        // a copy, so one case's damage does not carry into the next.
        std::function<std::string()> bytes;
    } cases[] = {
        {"one byte of the binary flipped",
         [&] {
             std::string b = good;
             // Flips a single bit and keeps the length, so a check of the size alone would not
             // notice it.
             b[b.size() - 7] = char(b[b.size() - 7] ^ 0x20);
             return b;
         }},
        {"cut short", [&] { return good.substr(0, good.size() / 2); }},
        {"empty", [] { return std::string(); }},
        {"not a kept program", [] { return std::string("hello, this is not a program"); }},
        {"made for other sources", [&] { return otherSources; }},
        {"a binary format the driver does not know",
         [&] {
             std::string b = good;
             const std::uint32_t unknown = 0x7eadbeefu;  // the format is not checksummed
             // The four bytes at offset 8 hold the binary format. As the checksum does not cover
             // them, the file gets past that check and it is the unknown format that has to be
             // turned down.
             std::memcpy(b.data() + 8, &unknown, sizeof unknown);
             return b;
         }},
    };
    for (const auto& c : cases) {
        // Overwrites the good file that the previous case left behind.
        writeAll(file, c.bytes());
        ProgramCache cache(dir.path() / "programs");
        build(cache);
        EXPECT_EQ(cache.loaded(), 0) << c.what;
        // The bad file is met once and refused, then the program is compiled and stored under the
        // same name, so all three counters are fixed for each case.
        EXPECT_EQ(cache.passedOver(), 1) << c.what;
        EXPECT_EQ(cache.stored(), 1) << c.what;
        // Replaced by a good one, taken at the next start.
        ProgramCache next(dir.path() / "programs");
        build(next);
        EXPECT_EQ(next.loaded(), 1) << c.what;
    }
}

TEST_F(ProgramCacheTest, AFolderThatCannotBeWrittenMeansCompilingEachTime) {
    TIPTOE_NEEDS_DISPLAY();
    if (!open()) GTEST_SKIP() << "this driver offers no program binaries";
    // A plain file at this path stops the folder from being made even for a user whom permission
    // bits would not hold back.
    writeAll(dir.path() / "programs", "a file where the folder should be");
    // The second run finds nothing kept by the first, and build() still checks that the program
    // links both times.
    for (int run = 0; run < 2; ++run) {
        ProgramCache cache(dir.path() / "programs");
        build(cache);
        EXPECT_EQ(cache.stored(), 0);
        EXPECT_EQ(cache.loaded(), 0);
    }
}

TEST_F(ProgramCacheTest, AFolderOrPipeInAKeptFilesPlaceIsPassedOverWithoutWaiting) {
    TIPTOE_NEEDS_DISPLAY();
    if (!open()) GTEST_SKIP() << "this driver offers no program binaries";
    const std::filesystem::path file = keptFile();
    // The folder or pipe is put in place before any cache has stored a file, so the parent has to
    // be made here.
    std::filesystem::create_directories(file.parent_path());
    const struct {
        const char* what;
        // Returns nothing because ASSERT_EQ needs a void function; a failure there ends the
        // lambda, not the test.
        std::function<void()> put;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(file); }},
        {"a pipe with no writer", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        // Clears what the last case put there; on the first round the path is absent, which
        // remove_all accepts.
        std::filesystem::remove_all(file);
        c.put();
        ProgramCache cache(dir.path() / "programs");
        build(cache);  // compiled as usual; reading a pipe would never return
        EXPECT_EQ(cache.loaded(), 0) << c.what;
        EXPECT_EQ(cache.passedOver(), 1) << c.what;
        // Unlike a damaged file, something that is not a regular file is not replaced, so the
        // program is compiled without being kept.
        EXPECT_EQ(cache.stored(), 0) << c.what << " is left in place";
    }
}

TEST_F(ProgramCacheTest, KeepingAProgramRemovesOnlyKeptFilesThatCanNeverBeTaken) {
    TIPTOE_NEEDS_DISPLAY();
    if (!open()) GTEST_SKIP() << "this driver offers no program binaries";
    const std::filesystem::path folder = dir.path() / "programs";
    // The stage sources in use now, without header or defines. Given to the cache, they let it
    // tell a file made from current stages from one whose stage is gone.
    const std::vector<std::string> stages{kVertex, kFragment};
    // A program of the current stages with defines: still current.
    std::filesystem::path variant;
    {
        ProgramCache cache(folder, stages);
        ProgramCache::setCurrent(&cache);
        std::string error;
        ASSERT_TRUE(Shader::build("variant", kVertex, kFragment, error, "#define LIT 1\n")) << error;
        ProgramCache::setCurrent(nullptr);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) variant = entry.path();
    }
    ASSERT_FALSE(variant.empty());
    const std::string good = readAll(variant);
    // A program of another fragment stage: stale once that stage is gone.
    {
        // Built in its own folder with its own stage list, then copied under its proper name, so
        // the stage missing from the other list is what makes it stale.
        ProgramCache cache(dir.path() / "old", {kVertex, "void main() {}\n"});
        ProgramCache::setCurrent(&cache);
        std::string error;
        ASSERT_TRUE(Shader::build("old", kVertex, "void main() {}\n", error)) << error;
        ProgramCache::setCurrent(nullptr);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "old"))
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
    std::string otherDriver = good;
    // Six 64-bit fields come before the vendor text, so this is byte 48. Flipping the lowest bit
    // turns an M, say, into an L: the length stays, but the driver no longer matches.
    otherDriver[sizeof(std::uint64_t) * 6] ^= 0x01;  // the first letter of the vendor
    writeAll(folder / "00000000000000a1.bin", otherDriver);
    writeAll(folder / "00000000000000a2.bin", good);  // not the name its contents give
    writeAll(folder / "00000000000000a3.bin", "TTPROG00 an older layout");
    writeAll(folder / "00000000000000a4.bin", good.substr(0, good.size() - 1));  // cut short
    // Not the cache's to remove: other names, a folder, a link and what it names.
    writeAll(folder / "notes.txt", "not a kept program");
    writeAll(folder / "00000000000000A5.bin", "upper case: not a name the cache gives");
    std::filesystem::create_directory(folder / "00000000000000a6.bin");
    writeAll(dir.path() / "elsewhere.bin", "a file outside the folder");
    std::filesystem::create_symlink(dir.path() / "elsewhere.bin", folder / "00000000000000a7.bin");
    // The link leads to a good kept file, so following it would put the variant itself at risk.
    std::filesystem::create_symlink(variant, folder / "00000000000000a8.bin");

    ProgramCache cache(folder, stages);
    build(cache);  // compiled and kept: the first file this run writes
    ASSERT_EQ(cache.stored(), 1);
    // The five are the program of the old fragment stage and the files a1 to a4: another driver, a
    // wrong name, an older layout and a short file.
    EXPECT_EQ(cache.removed(), 5);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.insert(entry.path().filename().string());
    // The new program, the variant and the five entries that are not the cache's to remove.
    const std::set<std::string> expected{keptFile().filename().string(),
                                         variant.filename().string(),
                                         "notes.txt",
                                         "00000000000000A5.bin",
                                         "00000000000000a6.bin",
                                         "00000000000000a7.bin",
                                         "00000000000000a8.bin"};
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readAll(dir.path() / "elsewhere.bin"), "a file outside the folder");
    EXPECT_EQ(readAll(variant), good);

    // Later runs that only take kept programs remove nothing.
    ProgramCache next(folder, stages);
    // The program is loaded, so nothing is written, and removal goes with writing.
    build(next);
    EXPECT_EQ(next.loaded(), 1);
    EXPECT_EQ(next.removed(), 0);
}
