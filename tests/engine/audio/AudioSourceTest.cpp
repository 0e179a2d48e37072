/*
 * Plays clips through sources in a world that was given no mixer, so a clip's progress follows the
 * frames the test steps. The fixture loads one clip and listens to the trace, keeping the entries
 * of kind "sound"; tests count these to learn how often a clip was started, and ask the sources
 * for their state and time. Tests of length look just before and just after the frame in which 0.7
 * s is reached. Where sources must leave the audio system's active list, that list is checked too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/services/Log.h"
#include "engine/data/Resources.h"
#include "engine/core/Time.h"
#include "engine/services/Trace.h"
#include "engine/core/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using nlohmann::json;

namespace {

// "Music/Sound/collect" lasts 0.7 s; at 0.1 s a frame it sounds for seven frames.
constexpr float kDt = 0.1f;

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Resources::addResourceRoot(TIPTOE_GENERATED_DIR "/resources");
        std::string error;
        collect = engine::Resources::load<AudioClip>("Music/Sound/collect", &error);
        ASSERT_TRUE(collect) << error;
        traceId = engine::Trace::addListener([this](const json& j) {
            if (j["kind"] == "sound") sounds.push_back(j);
        });
    }
    // The listener captures this, so it has to be gone before the fixture is destroyed.
    void TearDown() override { engine::Trace::removeListener(traceId); }

    // Each call adds another source to the same entity, which is created on first use. The clip is
    // assigned after the component is added, so the source is enabled without one and stays quiet
    // until play().
    AudioSource* source(bool loop = false) {
        if (!sound) sound = world.createEntity("Sound");
        auto* s = sound->addComponent<AudioSource>();
        s->clip = collect;
        s->loop = loop;
        return s;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }

    engine::World world;
    engine::Entity* sound = nullptr;
    std::shared_ptr<AudioClip> collect;
    std::vector<json> sounds;
    int traceId = 0;
};

// Six frames make 0.6 s and the clip still sounds; the seventh reaches 0.7 s, ends it, and puts
// the time back to 0. The one trace entry comes from play().
TEST_F(AudioSourceTest, SilentDeviceEndsTheClipWhenItWouldHaveEnded) {
    AudioSource* s = source();
    s->play();
    EXPECT_TRUE(s->isPlaying());
    steps(3);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4);
    steps(3);
    EXPECT_TRUE(s->isPlaying());
    steps(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(world.system<AudioSystem>()->activeSources().empty());

    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "Music/Sound/collect");
    EXPECT_EQ(sounds[0]["loop"], false);
}

// A clip started in the middle of a frame starts sounding then: it still gets its
// whole length, counted from the next frame.
struct PlaysInFirstUpdate : engine::Behaviour {
    AudioSource* target = nullptr;
    void Update() override {
        if (engine::Time::frameCount == 1) target->play();
    }
};

// The play() call falls inside frame 1, which therefore adds nothing to the time. Frames 2 to 7
// bring it to 0.6 s and frame 8 ends the clip.
TEST_F(AudioSourceTest, ClipStartedDuringAFrameGetsItsWholeLength) {
    AudioSource* s = source();
    world.createEntity("Player")->addComponent<PlaysInFirstUpdate>()->target = s;
    steps(1);
    ASSERT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    steps(6);
    EXPECT_TRUE(s->isPlaying());
    steps(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlaying) {
    AudioSource* s = source(true);
    s->play();
    steps(20);  // 2 s: nearly three times round
    EXPECT_TRUE(s->isPlaying());
    // Two full rounds take 1.4 s of the 2 s, which leaves 0.6 s into the third.
    EXPECT_NEAR(s->time(), 0.6f, 1e-3);
    s->loop = false;  // read at Play only
    // At 3 s in all, the third round's end at 2.1 s has passed, so a source that reread the flag
    // would have ended. The single trace entry below shows that going round again is not traced as
    // a new start.
    steps(10);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["loop"], true);
}

// The second source starts 0.3 s after the first. Four frames later the first is at 0.7 s and ends
// while the second is at 0.4 s, with three frames to go.
TEST_F(AudioSourceTest, TwoSourcesOfOneClipPlayTogetherAndEndOneByOne) {
    AudioSource* first = source();
    AudioSource* second = source();
    first->play();
    steps(3);
    second->play();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(world.system<AudioSystem>()->activeSources().size(), 2u);
    steps(4);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    steps(3);
    EXPECT_FALSE(second->isPlaying());
    EXPECT_EQ(sounds.size(), 2u);
}

// Had the second play() kept the old 0.5 s, the clip would end two frames later; instead it takes
// seven. Each play() adds its own trace entry.
TEST_F(AudioSourceTest, PlayAgainRestartsFromTheBeginning) {
    AudioSource* s = source();
    s->play();
    steps(5);
    s->play();
    EXPECT_EQ(s->time(), 0.0f);
    steps(6);
    EXPECT_TRUE(s->isPlaying());
    steps(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(sounds.size(), 2u);
}

// A paused source reports isPlaying() false and isPaused() true. The 0.2 s played before the pause
// count, so five more frames finish the clip, and ending leaves it neither playing nor paused.
TEST_F(AudioSourceTest, PausedSourceHoldsItsPlace) {
    AudioSource* s = source();
    s->play();
    steps(2);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    steps(20);
    EXPECT_TRUE(s->isPaused());
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    steps(4);
    EXPECT_TRUE(s->isPlaying());
    steps(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isPaused());
}

// Unlike a pause of the source itself, a pause of the whole system leaves isPlaying() true while
// time stands still. Afterwards the first source needs five frames from 0.2 s, and the later one
// all seven.
TEST_F(AudioSourceTest, PausedGameHoldsEverySound) {
    AudioSource* s = source();
    s->play();
    steps(2);
    auto& audio = *world.system<AudioSystem>();
    audio.setPaused(true);
    AudioSource* later = source();
    later->play();  // started while paused: waits as well
    steps(20);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
    EXPECT_EQ(later->time(), 0.0f);
    audio.setPaused(false);
    steps(5);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(later->isPlaying());
    steps(2);
    EXPECT_FALSE(later->isPlaying());
}

// Deactivating the entity stops its source at once, with no step between. For a destroyed entity
// the active list is checked after the next step.
TEST_F(AudioSourceTest, SourceStopsWhenSwitchedOffOrDestroyed) {
    AudioSource* a = source(true);
    a->play();
    sound->setActive(false);
    EXPECT_FALSE(a->isPlaying());

    engine::Entity* other = world.createEntity("Other");
    auto* b = other->addComponent<AudioSource>();
    b->clip = collect;
    b->loop = true;
    b->play();
    world.destroy(other);
    steps(1);
    EXPECT_TRUE(world.system<AudioSystem>()->activeSources().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEachEnable) {
    engine::Entity* e = world.createEntity("Alarm");
    // The entity is inactive while the source is added, so the clip can be set before the first
    // enable. Each of the two enables then starts it, giving two trace entries.
    e->setActive(false);
    auto* s = e->addComponent<AudioSource>();
    s->clip = collect;
    EXPECT_FALSE(s->isPlaying());
    e->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    e->setActive(false);
    e->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(sounds.size(), 2u);

    // Without a clip, enabling stays quiet rather than warning.
    engine::LogCapture cap;
    world.createEntity("Quiet")->addComponent<AudioSource>();
    EXPECT_TRUE(cap.lines.empty());
}

// Both refusals are checked three ways: the source is not playing, the log names the entity, and
// no trace entry appears even after a step.
TEST_F(AudioSourceTest, PlayWithoutAClipOrWhileDisabledWarnsAndPlaysNothing) {
    engine::LogCapture cap;
    auto* s = world.createEntity("Sound")->addComponent<AudioSource>();
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(cap.contains("audio: Play on \"Sound\" without a clip"));

    s->clip = collect;
    s->setEnabled(false);
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(
        cap.contains("cannot play \"Music/Sound/collect\" on the disabled source of \"Sound\""));
    steps(1);
    EXPECT_TRUE(sounds.empty());
}

// Volumes are held to the range 0 to 1, so 1.5 becomes 1 and -2 becomes 0. Muting does not change
// what volume() returns.
TEST_F(AudioSourceTest, VolumeIsClampedAndMuteKeepsIt) {
    AudioSource* s = source();
    for (auto [in, out] : {std::pair{0.5f, 0.5f}, {1.5f, 1.0f}, {-2.0f, 0.0f}}) {
        s->setVolume(in);
        EXPECT_EQ(s->volume(), out);
    }
    s->setVolume(0.3f);
    s->setMute(true);
    EXPECT_EQ(s->volume(), 0.3f);
    s->play();  // a muted source still plays (and ends) as usual
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
