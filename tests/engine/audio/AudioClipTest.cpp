/*
 * Loads WAV files by resource name and checks what the clip reports: path, sample rate, channels
 * and duration, or the error text when a load fails. The fixture registers two resource roots, the
 * generated resources and a temporary directory. Tests that need a particular layout build the
 * bytes with the audiotest helpers, write them under that directory and load them back by a name
 * without the .wav ending.
 */
#include <gtest/gtest.h>

#include "TestWav.h"
#include "engine/data/Resources.h"
#include "engine/audio/AudioClip.h"
#include "support/TempDir.h"

using engine::AudioClip;
using engine::Resources;

namespace {

class AudioClipTest : public ::testing::Test {
  protected:
    // gtest constructs the fixture's members before it calls SetUp, so dir already exists here
    // although it is declared below.
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
        Resources::addResourceRoot(dir);
    }
    TempDir dir{"tiptoe-audio"};
};

TEST_F(AudioClipTest, GeneratedClipsKnowTheirLength) {
    std::string error;
    auto collect = Resources::load<AudioClip>("Music/Sound/collect", &error);
    ASSERT_TRUE(collect) << error;
    EXPECT_EQ(collect->path(), "Music/Sound/collect");
    EXPECT_EQ(collect->sampleRate(), 44100);
    EXPECT_NEAR(collect->duration(), 0.7, 1e-4);

    auto music = Resources::load<AudioClip>("Music/BK/Bg", &error);
    ASSERT_TRUE(music) << error;
    EXPECT_NEAR(music->duration(), 24.0, 1e-4);

    // Names beyond ASCII are found and read as well.
    auto slot = Resources::load<AudioClip>("Music/Sound/插槽", &error);
    ASSERT_TRUE(slot) << error;
    EXPECT_GT(slot->duration(), 0.0);
}

// Duration is frames divided by rate, whatever the channels and sample size: 12000 stereo frames
// at 48000 Hz last 0.25 s. A file with no frames still loads, with length 0.
TEST_F(AudioClipTest, DurationFollowsTheFormat) {
    struct Case {
        int rate, channels, bits;
        std::uint32_t frames;
        double seconds;
    } cases[] = {
        {22050, 1, 16, 11025, 0.5},
        {48000, 2, 16, 12000, 0.25},
        {8000, 1, 8, 8000, 1.0},
        {44100, 2, 16, 0, 0.0},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string name = "Music/Sound/case" + std::to_string(i++);
        audiotest::writeFile(dir / (name + ".wav"),
                             audiotest::wavBytes(c.rate, c.channels, c.bits, c.frames));
        std::string error;
        auto clip = Resources::load<AudioClip>(name, &error);
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_NEAR(clip->duration(), c.seconds, 1e-9) << name;
        EXPECT_EQ(clip->channels(), c.channels) << name;
    }
}

TEST_F(AudioClipTest, CutShortClipLastsAsLongAsTheSamplesItHolds) {
    // The data chunk promises 100 frames; the file ends after 28 of them.
    std::string whole = audiotest::wavBytes(22050, 1, 16, 100);
    // The header takes 44 bytes and a mono 16-bit frame takes 2, so 56 more bytes leave 28 frames.
    audiotest::writeFile(dir / "Music/Sound/cut.wav", whole.substr(0, 44 + 56));
    std::string error;
    auto clip = Resources::load<AudioClip>("Music/Sound/cut", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->duration(), 28.0 / 22050, 1e-9);
}

TEST_F(AudioClipTest, MissingClipIsAClearError) {
    std::string error;
    EXPECT_FALSE(Resources::load<AudioClip>("Music/Sound/nothingHere", &error));
    EXPECT_EQ(error, "missing resource \"Music/Sound/nothingHere\"");
}

// The cuts fall on chunk borders: 12 bytes end after the RIFF header, 36 after the format chunk.
// The notWave bytes contain zeros, so their length is passed explicitly; otherwise the string
// would end at the first zero.
TEST_F(AudioClipTest, DamagedFilesAreClearErrors) {
    std::string good = audiotest::wavBytes(22050, 1, 16, 100);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "this is not a sound at all"},
        {"empty", ""},
        {"headerOnly", good.substr(0, 12)},
        {"notWave", std::string("RIFF\x10\0\0\0AVI LIST\0\0\0\0", 20)},
        {"noData", good.substr(0, 36)},
    };
    for (const Case& c : cases) {
        std::string path = std::string("Music/Sound/") + c.name;
        audiotest::writeFile(dir / (path + ".wav"), c.bytes);
        std::string error;
        EXPECT_FALSE(Resources::load<AudioClip>(path, &error)) << c.name;
        EXPECT_NE(error.find((dir / (path + ".wav")).string()), std::string::npos) << error;
        EXPECT_NE(error.find("is not a readable WAV file: "), std::string::npos) << error;
    }
}

}  // namespace
