/*
 * Runs sources through the SDL_mixer device and compares their state with what the mixer itself
 * says about the channels. The fixture opens the device, and channelOf leads from a source by way
 * of its voice to the channel number that the Mix_ calls take. Volume, mute and pause are checked
 * right after the call, without stepping the world; the end of a clip needs real time to pass as
 * well as world steps. The last test has its own world, because there opening the device must
 * fail.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TestWav.h"
#include "engine/services/Log.h"
#include "engine/data/Resources.h"
#include "engine/core/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioDevice.h"
#include "support/TempDir.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::MixerAudioDevice;

namespace {

// SDL's "dummy" driver plays into nothing at the real pace, so the mixer runs as it
// would on a sound card.
class MixerAudioDeviceTest : public ::testing::Test {
  protected:
    // SDL reads the driver name from the environment when audio is opened, so it has to be set
    // before useMixer. The cast then gives access to the channel queries of the concrete device.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
        std::string error;
        music = engine::Resources::load<AudioClip>("Music/BK/Bg", &error);
        ASSERT_TRUE(music) << error;
        ASSERT_TRUE(audio.useMixer(error)) << error;
        ASSERT_TRUE(audio.usingMixer());
        mixer = dynamic_cast<MixerAudioDevice*>(&audio.device());
        ASSERT_NE(mixer, nullptr);
        sound = world.createEntity("Sound");
    }
    AudioSource* source(std::shared_ptr<AudioClip> clip, bool loop = false) {
        auto* s = sound->addComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
    int channelOf(const AudioSource* s) { return mixer->channelOf(s->voice()); }
    void play(AudioSource* s) { s->play(); }

    engine::World world;
    // Bound from world while the fixture is constructed, so world must stay declared above it.
    AudioSystem& audio = world.systemOrAdd<AudioSystem>();
    MixerAudioDevice* mixer = nullptr;
    engine::Entity* sound = nullptr;
    std::shared_ptr<AudioClip> music;
};

TEST_F(MixerAudioDeviceTest, EachSourceGetsItsOwnChannelWithLiveVolume) {
    AudioSource* a = source(music, true);
    AudioSource* b = source(music);
    a->setVolume(0.5f);
    play(a);
    play(b);
    int ca = channelOf(a), cb = channelOf(b);
    ASSERT_GE(ca, 0);
    ASSERT_GE(cb, 0);
    EXPECT_NE(ca, cb);
    EXPECT_TRUE(Mix_Playing(ca));
    EXPECT_TRUE(Mix_Playing(cb));
    // Passing -1 asks for the volume without changing it. MIX_MAX_VOLUME is 128, so 0.5 gives 64
    // and 0.25 below gives 32.
    EXPECT_EQ(Mix_Volume(ca, -1), MIX_MAX_VOLUME / 2);

    a->setVolume(0.25f);
    EXPECT_EQ(Mix_Volume(ca, -1), 32);
    // Muting silences the channel only; unmuting brings back the 32 with no new setVolume call.
    a->setMute(true);
    EXPECT_EQ(Mix_Volume(ca, -1), 0);
    a->setMute(false);
    EXPECT_EQ(Mix_Volume(ca, -1), 32);

    b->stop();
    EXPECT_FALSE(Mix_Playing(cb));
    EXPECT_TRUE(a->isPlaying());
}

// Starts three sources more than there are channels, 11 if there were 8. The device must add
// channels rather than refuse a source, and the earlier sources must still have theirs at the end.
TEST_F(MixerAudioDeviceTest, MoreSourcesThanChannelsGetMoreChannels) {
    int before = mixer->channelCount();
    std::vector<AudioSource*> all;
    for (int i = 0; i < before + 3; ++i) {
        all.push_back(source(music));
        play(all.back());
    }
    EXPECT_GT(mixer->channelCount(), before);
    for (AudioSource* s : all) EXPECT_GE(channelOf(s), 0);
}

// Two kinds of pause overlap here. Resuming the game releases b and c, which only the game held,
// but a was paused by itself and stays so until its own unPause().
TEST_F(MixerAudioDeviceTest, PausingTheGameKeepsSingleSourcePauses) {
    AudioSource* a = source(music);
    AudioSource* b = source(music);
    play(a);
    play(b);
    int ca = channelOf(a), cb = channelOf(b);
    a->pause();
    EXPECT_TRUE(Mix_Paused(ca));
    EXPECT_FALSE(Mix_Paused(cb));

    audio.setPaused(true);
    EXPECT_TRUE(Mix_Paused(cb));
    AudioSource* c = source(music);
    play(c);  // starts held
    EXPECT_TRUE(Mix_Paused(channelOf(c)));

    audio.setPaused(false);
    EXPECT_TRUE(Mix_Paused(ca));
    EXPECT_FALSE(Mix_Paused(cb));
    EXPECT_FALSE(Mix_Paused(channelOf(c)));
    a->unPause();
    EXPECT_FALSE(Mix_Paused(ca));
}

TEST_F(MixerAudioDeviceTest, SourceEndsWhenTheMixerHasPlayedIt) {
    TempDir dir{"tiptoe-audio"};
    audiotest::writeFile(dir / "blip.wav", audiotest::wavBytes(22050, 1, 16, 441));  // 20 ms
    engine::Resources::addResourceRoot(dir);
    std::string error;
    auto blip = engine::Resources::load<AudioClip>("blip", &error);
    ASSERT_TRUE(blip) << error;

    AudioSource* s = source(blip);
    AudioSource* looping = source(blip, true);
    play(s);
    play(looping);
    // The mixer plays in real time, so the loop sleeps between steps to let it get on. The
    // deadline turns a clip that never ends into a failed check instead of a hang; the steady
    // clock is not moved by changes to the system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s->isPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        world.step(1.0f / 60);
    }
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(looping->isPlaying());
}

// When opening fails, useMixer returns false, fills in the error and logs it once. Sources still
// work: seven steps of 0.1 s end the 0.7 s clip by game time, and playing adds no second warning.
TEST(MixerAudioDeviceOpenTest, NoDeviceLeavesTheSoundSilentWithOneWarning) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
    engine::World world;
    auto& audio = world.systemOrAdd<AudioSystem>();
    engine::LogCapture cap;
    std::string error;
    EXPECT_FALSE(audio.useMixer(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(audio.usingMixer());
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_NE(cap.lines[0].find(error), std::string::npos);

    auto* s = world.createEntity("Sound")->addComponent<AudioSource>();
    s->clip = engine::Resources::load<AudioClip>("Music/Sound/collect");
    s->play();
    for (int i = 0; i < 7; ++i) world.step(0.1f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(cap.lines.size(), 1u);
}

}  // namespace
